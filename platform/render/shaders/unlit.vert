// Builtin/Unlit: the main texture tinted by the main colour and the vertex colour, no lighting.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;
uniform vec4 _MainTex_ScaleOffset;

out vec2 v_uv;
out vec4 v_color;

void main() {
  v_uv = a_uv * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
  v_color = a_color;
  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));
}
