precision mediump float;
uniform sampler2D texture0;
varying vec4 Color;
varying vec4 TexCoord0;
// Glyph pages hold coverage, as grey levels or as alpha: the vertex colour shows through it.
void main()
{
    vec4 texel = texture2D(texture0, TexCoord0.xy);
    gl_FragColor = vec4(Color.rgb, Color.a * texel.r * texel.a);
}
