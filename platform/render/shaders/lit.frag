// Builtin/Lit, Forward pass: the base map tinted by the base colour and the vertex colour, lit
// by the ambient light and up to LIT_MAX_LIGHTS lights. _EMISSION adds the emission colour
// (times its map): the glow of lamps and coils.
#define LIT_MAX_LIGHTS 8

uniform sampler2D _BaseMap;
uniform vec4 _BaseColor;
// A tint over the base colour, white unless set: what fades a lit model (opacity included).
uniform vec4 _Color;
uniform vec3 u_ambient;
uniform int u_lightCount;
// xyz: where the light is (world space); w: its kind (0 directional, 1 point, 2 spot).
uniform vec4 u_lightPosition[LIT_MAX_LIGHTS];
// xyz: the way the light travels (world space, unit length).
uniform vec4 u_lightDirection[LIT_MAX_LIGHTS];
// rgb: colour times intensity.
uniform vec4 u_lightColor[LIT_MAX_LIGHTS];
// x: 1 / range squared; y: cosine of half the cone; z: cosine where the cone is at full strength.
uniform vec4 u_lightParams[LIT_MAX_LIGHTS];
#ifdef _EMISSION
uniform sampler2D _EmissionMap;
uniform vec4 _EmissionColor;
#endif

in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

layout(location = 0) out vec4 o_color;

void main() {
  vec4 base = texture(_BaseMap, v_uv) * _BaseColor * _Color * v_color;
  vec3 normal = normalize(v_normal);
  vec3 light = u_ambient;
  for (int i = 0; i < LIT_MAX_LIGHTS; ++i) {
    if (i >= u_lightCount) break;
    vec4 place = u_lightPosition[i];
    vec3 toLight = -u_lightDirection[i].xyz;
    float strength = 1.0;
    if (place.w > 0.5) {
      vec3 offset = place.xyz - v_worldPosition;
      float distanceSq = max(dot(offset, offset), 1e-8);
      toLight = offset * inversesqrt(distanceSq);
      // A smooth fall to nothing at the range.
      float fade = clamp(1.0 - distanceSq * u_lightParams[i].x, 0.0, 1.0);
      strength = fade * fade;
      if (place.w > 1.5) {
        float along = dot(-toLight, u_lightDirection[i].xyz);
        strength *= smoothstep(u_lightParams[i].y, u_lightParams[i].z, along);
      }
    }
    light += u_lightColor[i].rgb * (max(dot(normal, toLight), 0.0) * strength);
  }
  vec3 lit = base.rgb * light;
#ifdef _EMISSION
  lit += texture(_EmissionMap, v_uv).rgb * _EmissionColor.rgb;
#endif
  o_color = vec4(lit, base.a);
}
