// Custom/DeferredLight, Shape pass: the light's visible shape in its colour.
uniform vec4 _CustomLightColor;

layout(location = 0) out vec4 o_color;

void main() {
  o_color = vec4(_CustomLightColor.rgb, 1.0);
}
