precision mediump float;
uniform sampler2D texture0;
varying vec4 ParticleColor;
varying vec2 ParticleTexCoord;
void main()
{
    gl_FragColor = ParticleColor * texture2D(texture0, ParticleTexCoord);
}
