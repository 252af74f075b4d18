precision mediump float;
attribute vec3 InputPosition;
attribute vec3 InputNormal;
attribute vec4 InputColor;
attribute vec2 InputTexCoord0;
// Type 1: a directional light (Direction in view space); type 2: a point light (Position in view space, Direction
// the constant, linear and quadratic attenuation terms).
struct LightData { vec3 Position; vec3 Direction; vec3 Color; int Type; };
uniform LightData Lights[4];
uniform vec4 AmbientLight;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldViewMatrix;
uniform mat4 WorldMatrix;
uniform mat4 TextureMatrix[4];
uniform vec4 LightingFogEnabled;
varying vec4 Color;
varying vec4 TexCoord0;
void main()
{
    vec3 normal = normalize((WorldMatrix * vec4(InputNormal, 0.0)).xyz);
    vec3 viewNormal = normalize((WorldViewMatrix * vec4(InputNormal, 0.0)).xyz);
    vec3 viewPosition = (WorldViewMatrix * vec4(InputPosition, 1.0)).xyz;
    vec3 light = AmbientLight.rgb;
    for (int i = 0; i < 4; i++)
    {
        if (Lights[i].Type == 1)
            light += Lights[i].Color * max(dot(normal, -Lights[i].Direction), 0.0);
        else if (Lights[i].Type == 2)
        {
            vec3 toLight = Lights[i].Position - viewPosition;
            float d = length(toLight);
            vec3 k = Lights[i].Direction;
            // A linear or quadratic light fades to nothing at its range; a constant one keeps its strength.
            float strength = k.x > 0.0 ? k.x : clamp(1.0 - k.y * d - k.z * d * d, 0.0, 1.0);
            light += Lights[i].Color * strength * max(dot(viewNormal, toLight / max(d, 0.0001)), 0.0);
        }
    }
    vec3 lit = LightingFogEnabled.x > 0.5 ? light : vec3(1.0);
    Color = vec4(InputColor.rgb * lit, InputColor.a);
    TexCoord0 = TextureMatrix[0] * vec4(InputTexCoord0, 1.0, 1.0);
    gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);
}
