#version 440
// Everything that is linear across the box is worked out per corner of it and interpolated, so a
// pixel of a placeholder costs a few operations: software rendering pays for each one.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 centred; // from the box's centre, in pixels
layout(location = 1) out vec2 inner; // half the size of the box less its corner radius
layout(location = 2) out float cornerRadius;
layout(location = 3) out float along; // position on the band's axis

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    float phase;
    vec4 base;
    vec4 band;
};

out gl_PerVertex {
    vec4 gl_Position;
};

void main()
{
    vec2 p = qt_MultiTexCoord0 * itemSize;
    vec2 halfSize = itemSize * 0.5;
    cornerRadius = min(radius, min(halfSize.x, halfSize.y));
    centred = p - halfSize;
    inner = halfSize - vec2(cornerRadius);
    // The band's axis runs from (1.3 phase, 0.25) to (1.3 phase + 0.4, 0.8) of the box.
    vec2 from = vec2(1.3 * phase, 0.25) * itemSize;
    vec2 axis = vec2(0.4, 0.55) * itemSize;
    along = dot(p - from, axis) / max(dot(axis, axis), 1.0);
    gl_Position = qt_Matrix * qt_Vertex;
}
