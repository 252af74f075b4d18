precision mediump float;
attribute vec3 InputPosition;
attribute vec4 InputColor;
attribute vec2 InputTexCoord0;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 TextureMatrix[4];
varying vec4 Color;
varying vec4 TexCoord0;
void main()
{
    Color = InputColor;
    TexCoord0 = TextureMatrix[0] * vec4(InputTexCoord0, 1.0, 1.0);
    gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);
}
