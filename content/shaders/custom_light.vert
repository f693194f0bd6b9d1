// Custom/DeferredLight, both passes: the light's mesh (the sphere that bounds its range, or its
// shape) where the draw's matrix puts it. Written for "#version 330 core" and GLSL ES 3.00
// alike; the back end puts the version line (and the keywords' defines) first.
layout(location = 0) in vec3 a_position;

uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;

void main() {
  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));
}
