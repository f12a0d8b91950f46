/*
 * Geometry of turned text boxes: building one from an anchor point, finding its corners, and
 * testing it against points, rectangles and other boxes. Axes turns an angle into two
 * perpendicular unit vectors, and the placing and hit tests measure along them, so the flip for a
 * downward y is made in one place. A label stores only its origin, size and angle; corners and
 * bounds are worked out on every call, so a shifted label has nothing to refresh.
 */
#include "platform/chart/ChartLabels.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Along the text and down its lines, on screen: the text's frame turned counter-clockwise.
void Axes(int32_t angle, double* ux, double* uy, double* vx, double* vy) {
  // Right angles are exact, so that upright texts keep whole-pixel boxes.
  const int32_t a = ((angle % 360) + 360) % 360;
  double c = 0.0, s = 0.0;
  // At 90 the text runs up the screen, u = (0, -1), and its lines stack to the right, v = (1, 0);
  // -90 arrives here as 270.
  switch (a) {
    case 0: c = 1.0; break;
    case 90: s = 1.0; break;
    case 180: c = -1.0; break;
    case 270: s = -1.0; break;
    default:
      c = std::cos(a * kPi / 180.0);
      s = std::sin(a * kPi / 180.0);
  }
  *ux = c;
  *uy = -s;
  *vx = s;
  *vy = c;
}

// The interval the box covers along an axis.
void Project(const double xs[4], const double ys[4], double ax, double ay, double* low, double* high) {
  *low = *high = xs[0] * ax + ys[0] * ay;
  for (int i = 1; i < 4; ++i) {
    const double p = xs[i] * ax + ys[i] * ay;
    *low = std::min(*low, p);
    *high = std::max(*high, p);
  }
}

}  // namespace

void ChartLabel::Corners(double xs[4], double ys[4]) const {
  ChartLabelPointAt(*this, 0, 0, &xs[0], &ys[0]);
  ChartLabelPointAt(*this, width, 0, &xs[1], &ys[1]);
  ChartLabelPointAt(*this, width, height, &xs[2], &ys[2]);
  ChartLabelPointAt(*this, 0, height, &xs[3], &ys[3]);
}

void ChartLabel::Bounds(double* left, double* top, double* right, double* bottom) const {
  double xs[4], ys[4];
  Corners(xs, ys);
  *left = *std::min_element(xs, xs + 4);
  *right = *std::max_element(xs, xs + 4);
  *top = *std::min_element(ys, ys + 4);
  *bottom = *std::max_element(ys, ys + 4);
}

ChartLabel MakeChartLabel(ChartLabelKind kind, const std::string& text, int32_t width, int32_t height,
                          int32_t angle, double px, double py, double along, double across) {
  ChartLabel label;
  label.kind = kind;
  label.text = text;
  label.width = width;
  label.height = height;
  label.angle = angle;
  double ux, uy, vx, vy;
  Axes(angle, &ux, &uy, &vx, &vy);
  // Steps back from the anchor to the origin: a 40 by 10 text at angle 90 with along 1, across 0.5
  // at (100, 50) starts at (95, 90) and ends at the anchor. Rounding can leave the anchor half a
  // pixel off on each axis.
  label.x = static_cast<int32_t>(std::lround(px - along * width * ux - across * height * vx));
  label.y = static_cast<int32_t>(std::lround(py - along * width * uy - across * height * vy));
  return label;
}

bool ChartLabelsOverlap(const ChartLabel& a, const ChartLabel& b, double gap) {
  double al, at, ar, ab, bl, bt, br, bb;
  a.Bounds(&al, &at, &ar, &ab);
  b.Bounds(&bl, &bt, &br, &bb);
  // Cheap rejection by upright bounds. Both boxes grow, so with gap 2 a box ending at x = 50 is
  // clear of one starting at 54.
  if (al - gap >= br + gap || bl - gap >= ar + gap || at - gap >= bb + gap || bt - gap >= ab + gap) return false;
  // Two rectangles are apart when some edge direction of one of them separates them.
  double axs[4], ays[4], bxs[4], bys[4];
  a.Corners(axs, ays);
  b.Corners(bxs, bys);
  // Opposite edges are parallel, so two directions per box are enough; being unit length, they
  // keep gap in pixels.
  for (const ChartLabel* owner : {&a, &b}) {
    double ux, uy, vx, vy;
    Axes(owner->angle, &ux, &uy, &vx, &vy);
    for (int k = 0; k < 2; ++k) {
      const double dx = k == 0 ? ux : vx, dy = k == 0 ? uy : vy;
      double alow, ahigh, blow, bhigh;
      Project(axs, ays, dx, dy, &alow, &ahigh);
      Project(bxs, bys, dx, dy, &blow, &bhigh);
      if (alow - gap >= bhigh + gap || blow - gap >= ahigh + gap) return false;
    }
  }
  return true;
}

void ChartLabelPointAt(const ChartLabel& label, double along, double across, double* x, double* y) {
  double ux, uy, vx, vy;
  Axes(label.angle, &ux, &uy, &vx, &vy);
  *x = label.x + along * ux + across * vx;
  *y = label.y + along * uy + across * vy;
}

bool ChartLabelContains(const ChartLabel& label, double x, double y, double grow) {
  double ux, uy, vx, vy;
  Axes(label.angle, &ux, &uy, &vx, &vy);
  // Dot products with the unit axes undo ChartLabelPointAt. Unlike in the overlap test, the border
  // itself counts as a hit.
  const double along = (x - label.x) * ux + (y - label.y) * uy;
  const double across = (x - label.x) * vx + (y - label.y) * vy;
  return along >= -grow && along <= label.width + grow && across >= -grow && across <= label.height + grow;
}

bool ChartLabelInside(const ChartLabel& label, double left, double top, double right, double bottom) {
  double l, t, r, b;
  label.Bounds(&l, &t, &r, &b);
  return l >= left && t >= top && r <= right && b <= bottom;
}

void ShiftChartLabel(ChartLabel* label, int32_t dx, int32_t dy) {
  label->x += dx;
  label->y += dy;
}

bool FindOverlappingLabels(const std::vector<ChartLabel>& labels, size_t* first, size_t* second) {
  for (size_t i = 0; i < labels.size(); ++i) {
    for (size_t j = i + 1; j < labels.size(); ++j) {
      // Each pair is tested once, lower index first; without a hit the outputs stay unwritten.
      if (ChartLabelsOverlap(labels[i], labels[j], 0.0)) {
        *first = i;
        *second = j;
        return true;
      }
    }
  }
  return false;
}
