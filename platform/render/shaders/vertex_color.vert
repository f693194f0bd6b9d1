// Builtin/VertexColor: the vertex colour and nothing else, for immediate-mode lines. Blending,
// culling and depth writes come from the material's _SrcBlend, _DstBlend, _Cull and _ZWrite,
// which the back end reads as render state.
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_color;

uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;

out vec4 v_color;

void main() {
  v_color = a_color;
  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));
}
