// A line strip for the renderer: points joined in order, its width going from
// startWidth at the first point to endWidth at the last (route guidance).
//
// What must stay true:
// - The strip has exactly positionCount points. Growing it adds points at the
//   origin; shrinking keeps the first ones. A negative count is taken as 0.
// - SetPosition/GetPosition outside 0..positionCount-1 change nothing and log
//   one line naming the object (GetPosition answers the origin): a wrong index
//   is a visible mistake, never a write past the end.
// - Renderers draw enabled strips on active objects with at least 2 points,
//   in world space (or, with useWorldSpace off, in the object's local space).
// - A strip faces the view unless `flat`: then it is widened across the
//   world's up and lies in the plane of its points, like paint on a road.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LineRenderer : public Component {
    KB_TYPE(LineRenderer, kb::Component)
  public:
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();
    std::string material;  // material name, resolved by the renderer
    bool useWorldSpace = true;
    bool loop = false;  // join the last point back to the first
    bool flat = false;  // lies on the ground instead of facing the view

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void setPositionCount(int n);
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    // Replaces every point; the count becomes points.size().
    void SetPositions(const std::vector<Vec3>& points);
    const std::vector<Vec3>& GetPositions() const { return positions_; }
    // The points where the renderer draws them.
    std::vector<Vec3> WorldPositions() const;
    // Width at a fraction 0..1 along the strip.
    float WidthAt(float t) const { return Lerp(startWidth, endWidth, Clamp01(t)); }

    // Every enabled strip on an active object, in creation order (for renderers).
    static std::vector<LineRenderer*> Visible();

  private:
    friend struct LineRendererFields;
    std::vector<Vec3> positions_;
};

}  // namespace kb
