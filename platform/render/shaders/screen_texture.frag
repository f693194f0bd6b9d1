// Builtin/ScreenTexture: divided per fragment, so the picture stays in place across the
// surface whatever its slant.
uniform sampler2D _MainTex;
uniform vec4 _Color;

in vec3 v_clip;

layout(location = 0) out vec4 o_color;

void main() {
  vec2 uv = v_clip.xy / v_clip.z * 0.5 + 0.5;
  o_color = texture(_MainTex, uv) * _Color;
}
