precision mediump float;
attribute vec3 InputPosition;
attribute vec4 InputColor;
attribute vec2 InputTexCoord0;
uniform mat4 WorldViewProjectionMatrix;
varying vec4 ParticleColor;
varying vec2 ParticleTexCoord;
void main()
{
    ParticleColor = InputColor;
    ParticleTexCoord = InputTexCoord0;
    gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);
}
