// Builtin/Lit, ShadowCaster pass: depth only, so the colour written does not matter.
layout(location = 0) out vec4 o_color;

void main() {
  o_color = vec4(0.0);
}
