// Builtin/Particle.
uniform sampler2D _MainTex;
uniform vec4 _Color;

in vec2 v_uv;
in vec4 v_color;

layout(location = 0) out vec4 o_color;

void main() {
  o_color = texture(_MainTex, v_uv) * _Color * v_color;
}
