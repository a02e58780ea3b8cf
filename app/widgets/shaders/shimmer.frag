#version 440
// A placeholder's rounded box with a bright band across it: the base colour before 15 % and after
// 85 % of the band's axis, the band's colour at its middle.

layout(location = 0) in vec2 centred;
layout(location = 1) in vec2 inner;
layout(location = 2) in float cornerRadius;
layout(location = 3) in float along;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    float phase;
    vec4 base; // premultiplied
    vec4 band;
};

void main()
{
    float k = clamp(1.0 - abs(along - 0.5) * (1.0 / 0.35), 0.0, 1.0);
    vec4 colour = mix(base, band, k) * qt_Opacity;
    vec2 q = abs(centred) - inner;
    // Only the pixels near a corner or an edge need the distance to the outline.
    if (max(q.x, q.y) > -0.5) {
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - cornerRadius;
        colour *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = colour;
}
