precision mediump float;
uniform sampler2D texture0;
varying vec4 Color;
varying vec4 TexCoord0;
void main()
{
    gl_FragColor = Color * texture2D(texture0, TexCoord0.xy);
}
