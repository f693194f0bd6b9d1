// Builtin/Particle: each particle a quad turned to face the camera, centred where its matrix
// puts the mesh's origin and as large as the matrix scales the mesh's x and y. Blending and
// depth writes come from the material's _SrcBlend, _DstBlend and _ZWrite (alpha blending, no
// depth writes, unless set). A matrix whose first column has a w of 1 (an object's never does)
// carries the particle's colour in its third column.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_objectToWorld;
uniform mat4 u_worldToCamera;
uniform mat4 u_cameraToClip;
uniform vec4 _MainTex_ScaleOffset;

out vec2 v_uv;
out vec4 v_color;

void main() {
  vec3 centre = (u_worldToCamera * (u_objectToWorld * vec4(0.0, 0.0, 0.0, 1.0))).xyz;
  vec2 size = vec2(length(u_objectToWorld[0].xyz), length(u_objectToWorld[1].xyz));
  v_uv = a_uv * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
  v_color = u_objectToWorld[0].w > 0.5 ? a_color * u_objectToWorld[2] : a_color;
  gl_Position = u_cameraToClip * vec4(centre + vec3(a_position.xy * size, 0.0), 1.0);
}
