precision mediump float;
uniform sampler2D texture0;
// Mode (0 linear, 1 exponential, 2 squared exponential), then start and end, or the density.
uniform vec4 FogParams;
uniform vec4 FogColor;
// y: whether the fog applies to this draw.
uniform vec4 LightingFogEnabled;
varying vec4 Color;
varying vec4 TexCoord0;
void main()
{
    vec4 color = Color * texture2D(texture0, TexCoord0.xy);
    // The depth of the point in front of the eye.
    float depth = 1.0 / gl_FragCoord.w;
    float fog = 0.0;
    if (LightingFogEnabled.y > 0.5)
    {
        if (FogParams.x < 0.5)
            fog = clamp((depth - FogParams.y) / max(FogParams.z - FogParams.y, 0.0001), 0.0, 1.0);
        else if (FogParams.x < 1.5)
            fog = 1.0 - exp(-FogParams.y * depth);
        else
            fog = 1.0 - exp(-(FogParams.y * depth) * (FogParams.y * depth));
    }
    gl_FragColor = vec4(mix(color.rgb, FogColor.rgb, fog), color.a);
}
