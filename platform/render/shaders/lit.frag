// Builtin/Lit, Forward pass. _EMISSION adds the emission colour (times its map): the glow of
// lamps and coils.
uniform sampler2D _BaseMap;
uniform vec4 _BaseColor;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
#ifdef _EMISSION
uniform sampler2D _EmissionMap;
uniform vec4 _EmissionColor;
#endif

in vec3 v_normal;
in vec2 v_uv;

layout(location = 0) out vec4 o_color;

void main() {
  vec4 base = texture(_BaseMap, v_uv) * _BaseColor;
  float diffuse = max(dot(normalize(v_normal), normalize(u_lightDirection)), 0.0);
  vec3 lit = base.rgb * (u_ambient + u_lightColor * diffuse);
#ifdef _EMISSION
  lit += texture(_EmissionMap, v_uv).rgb * _EmissionColor.rgb;
#endif
  o_color = vec4(lit, base.a);
}
