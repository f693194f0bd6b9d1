// Builtin/Lit: ambient light plus every light of the frame (directional, point and spot) over
// the base map; also the vertex stage of its ShadowCaster pass.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;
uniform vec4 _BaseMap_ScaleOffset;

out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;

void main() {
  vec4 world = u_objectToWorld * vec4(a_position, 1.0);
  // Normals are not scaled apart from positions here; lessons scale their models evenly.
  v_normal = mat3(u_objectToWorld) * a_normal;
  v_worldPosition = world.xyz;
  v_uv = a_uv * _BaseMap_ScaleOffset.xy + _BaseMap_ScaleOffset.zw;
  v_color = a_color;
  gl_Position = u_worldToClip * world;
}
