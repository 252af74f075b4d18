precision mediump float;
uniform sampler2D texture0;
uniform vec4 FogColor;
uniform vec4 ObjectFogFactor;
uniform vec4 LightingFogEnabled;
varying vec4 Color;
varying vec4 TexCoord0;
void main()
{
    vec4 color = Color * texture2D(texture0, TexCoord0.xy);
    // The object's share of fog, 0 near and 1 at the fog's end.
    float fog = LightingFogEnabled.y > 0.5 ? ObjectFogFactor.x : 0.0;
    gl_FragColor = vec4(mix(color.rgb, FogColor.rgb, fog), color.a);
}
