// Custom/DeferredLight, Light pass: one sphere or tube light added (blending adds) to the lit
// image for the surfaces the G-buffer holds under the sphere that bounds the light's range.
// The draw's matrix gives the light's centre (its translation) and a tube's axis (its x axis).
uniform sampler2D _GBufferAlbedo;
uniform sampler2D _GBufferPosition;  // world space
uniform sampler2D _GBufferNormal;    // world space
uniform vec2 u_screenSize;
uniform mat4 u_objectToWorld;
// Tube half-length, size, 1 / range squared, kind (0 a sphere, 1 a tube).
uniform vec4 _CustomLightParams;
uniform vec4 _CustomLightColor;

layout(location = 0) out vec4 o_color;

void main() {
  vec2 uv = gl_FragCoord.xy / u_screenSize;
  vec3 position = texture(_GBufferPosition, uv).xyz;
  vec3 normal = normalize(texture(_GBufferNormal, uv).xyz);
  vec3 albedo = texture(_GBufferAlbedo, uv).rgb;

  // A tube lights from the nearest point of its axis, a sphere from its centre.
  vec3 centre = u_objectToWorld[3].xyz;
  vec3 axis = normalize(u_objectToWorld[0].xyz);
  float along = clamp(dot(position - centre, axis), -_CustomLightParams.x, _CustomLightParams.x);
  vec3 toLight = centre + axis * (along * _CustomLightParams.w) - position;
  float distanceSq = max(dot(toLight, toLight), 1e-8);

  // Falls smoothly to nothing at the range, as the built-in point lights do. Inside the
  // light's own size a surface is lit from all round.
  float fade = clamp(1.0 - distanceSq * _CustomLightParams.z, 0.0, 1.0);
  float attenuation = fade * fade;
  float size = _CustomLightParams.y;
  float diffuse = distanceSq <= size * size
                      ? 1.0
                      : max(dot(normal, toLight * inversesqrt(distanceSq)), 0.0);
  o_color = vec4(albedo * _CustomLightColor.rgb * (diffuse * attenuation), 0.0);
}
