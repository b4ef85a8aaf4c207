/*
 * Draws a walk as one SVG picture with a panel per floor, stacked from the lowest level to the
 * highest. The route graph and the truth set a single projection that all panels share, so a place
 * has the same position on each floor. The outer picture is laid out in pixels, while each panel
 * is a nested svg whose viewBox is in metres. Inside a panel the graph is drawn first, then the
 * true path, then the dots coloured by classifyDot.
 */
#include "wren-accuracy/SvgMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "wren-accuracy/TruthMatch.h"
#include "wren/graph/Edge.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Node.h"
#include "wren/helpers/NumberFormat.h"

namespace accuracy {
namespace {

using algorithm::graph::IndoorLocation;
using algorithm::helpers::formatFixed;

// Both bounds are inclusive. The legend spells out 2 m and 5 m as plain text, so a change here
// needs one in writeLegend too.
constexpr double CLOSE_METERS = 2.0;
constexpr double OFF_METERS = 5.0;
// Sizes inside a panel are metres and get scaled by this: a stroke of 0.5 shows as 4 pixels.
constexpr double PIXELS_PER_METER = 8.0;
constexpr double MARGIN_METERS = 3.0;
constexpr double TITLE_PIXELS = 28.0;
constexpr double LEGEND_PIXELS = 30.0;

// Far leaves the switch for the final return, so the function returns a colour on every path.
const char *dotColour(DotClass dotClass) {
  switch (dotClass) {
  case DotClass::Close:
    return "#1f6feb";
  case DotClass::Off:
    return "#e3a008";
  case DotClass::Far:
    break;
  }
  return "#d1242f";
}

// Titles and node names go into XML text, where these characters would break the document. Working
// a character at a time keeps the ampersand of a replacement from being replaced again.
std::string escaped(const std::string &text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// Latitude and longitude to metres east and south of the north-west corner of the bounds, on the
// engine's sphere; small venues need no better projection.
class Projection {
public:
  // x() and y() depend on the bounds, so every point has to be included before the first
  // coordinate is taken.
  void include(double latitude, double longitude) {
    minLatitude_ = std::min(minLatitude_, latitude);
    maxLatitude_ = std::max(maxLatitude_, latitude);
    minLongitude_ = std::min(minLongitude_, longitude);
    maxLongitude_ = std::max(maxLongitude_, longitude);
  }
  double x(double longitude) const {
    return MARGIN_METERS + (longitude - minLongitude_) * metersPerDegreeEast();
  }
  // SVG's y axis points down, so latitude is subtracted from the northern edge, which lands at the
  // 3 m margin.
  double y(double latitude) const { return MARGIN_METERS + (maxLatitude_ - latitude) * metersPerDegree(); }
  // The extent plus a margin on both sides: points spread over 20 m give a width of 26 m.
  double width() const { return x(maxLongitude_) + MARGIN_METERS; }
  double height() const { return y(minLatitude_) + MARGIN_METERS; }

private:
  static double metersPerDegree() { return algorithm::helpers::EARTH_RADIUS_METERS * M_PI / 180.0; }
  // One cosine at the middle latitude serves the whole map, so straight lines stay straight. At 60
  // degrees a degree east is half as long as a degree north.
  double metersPerDegreeEast() const {
    return metersPerDegree() * std::cos((minLatitude_ + maxLatitude_) / 2.0 * M_PI / 180.0);
  }

  // The bounds start inverted, so the first included point sets all four.
  double minLatitude_ = 90, maxLatitude_ = -90, minLongitude_ = 180, maxLongitude_ = -180;
};

// The level is only meant for display when levelKnown is set; otherwise it stays 0, which still
// decides the panel's place in the order.
struct Floor {
  std::int32_t level = 0;
  bool levelKnown = false;
};

// The graph's level for a floor takes precedence, then that of the first valid dot on it. A floor
// that only the dots or the truth mention still gets a panel.
std::map<std::int64_t, Floor> floorsOf(const algorithm::graph::Graph &graph,
                                       const std::vector<TruthSample> &truth,
                                       const std::vector<BlueDot> &dots) {
  std::map<std::int64_t, Floor> floors;
  for (const auto *node : graph.getAllNodes()) {
    floors[node->getLocation().floorId] = {node->getLocation().floorLevel, true};
  }
  for (const BlueDot &dot : dots) {
    if (dot.valid && !floors.count(dot.floorId)) {
      floors[dot.floorId] = {dot.floorLevel, true};
    }
  }
  for (const TruthSample &sample : truth) {
    // Adds a floor without a known level, and leaves one already entered as it is.
    floors.try_emplace(sample.floorId);
  }
  return floors;
}

// The route graph and the truth fix the map's extent; a dot far off is cut at the panel's edge.
Projection projectionOf(const algorithm::graph::Graph &graph, const std::vector<TruthSample> &truth) {
  Projection projection;
  for (const auto *node : graph.getAllNodes()) {
    projection.include(node->getLocation().latitude, node->getLocation().longitude);
  }
  for (const TruthSample &sample : truth) {
    projection.include(sample.latitude, sample.longitude);
  }
  return projection;
}

// Takes latitude first but writes x first, as SVG points expect.
std::string point(const Projection &projection, double latitude, double longitude) {
  return formatFixed(projection.x(longitude), 2) + "," + formatFixed(projection.y(latitude), 2);
}

void writeRouteGraph(std::ostream &out, const Projection &projection, const algorithm::graph::Graph &graph,
                     std::int64_t floorId) {
  out << "<g stroke=\"#9aa0a6\" stroke-width=\"0.5\" stroke-linecap=\"round\">\n";
  for (const auto *edge : graph.getAllEdges()) {
    const IndoorLocation &start = edge->startNode->getLocation();
    const IndoorLocation &end = edge->endNode->getLocation();
    // An edge between two floors belongs to neither panel and is not drawn.
    if (start.floorId != floorId || end.floorId != floorId) {
      continue;
    }
    out << "<line x1=\"" << formatFixed(projection.x(start.longitude), 2) << "\" y1=\""
        << formatFixed(projection.y(start.latitude), 2) << "\" x2=\""
        << formatFixed(projection.x(end.longitude), 2) << "\" y2=\""
        << formatFixed(projection.y(end.latitude), 2) << "\"/>\n";
  }
  out << "</g>\n<g fill=\"#5f6368\">\n";
  for (const auto *node : graph.getAllNodes()) {
    const IndoorLocation &where = node->getLocation();
    if (where.floorId == floorId) {
      out << "<circle cx=\"" << formatFixed(projection.x(where.longitude), 2) << "\" cy=\""
          << formatFixed(projection.y(where.latitude), 2) << "\" r=\"0.5\"><title>" << node->getId() << " "
          << escaped(node->getName()) << "</title></circle>\n";
    }
  }
  out << "</g>\n";
}

// One polyline per stretch of the walk on the floor.
void writeTruePath(std::ostream &out, const Projection &projection, const std::vector<TruthSample> &truth,
                   std::int64_t floorId) {
  out << "<g fill=\"none\" stroke=\"#2da44e\" stroke-width=\"0.4\" stroke-linejoin=\"round\">\n";
  bool open = false;
  for (const TruthSample &sample : truth) {
    // Leaving the floor closes the line, so that a later return does not draw a straight stroke
    // from where the user left. Samples on floors 1, 1, 2, 2, 1 give two polylines on floor 1.
    if (sample.floorId != floorId) {
      if (open) {
        out << "\"/>\n";
        open = false;
      }
      continue;
    }
    out << (open ? " " : "<polyline points=\"") << point(projection, sample.latitude, sample.longitude);
    open = true;
  }
  // A walk that ends on this floor still has its last polyline open.
  if (open) {
    out << "\"/>\n";
  }
  out << "</g>\n";
}

// A dot appears on the panel of its own floor, even when the user was on another; it then has the
// far colour and may have no true path near it.
void writeDots(std::ostream &out, const Projection &projection, const std::vector<TruthSample> &truth,
               const std::vector<BlueDot> &dots, std::int64_t floorId) {
  out << "<g fill-opacity=\"0.8\">\n";
  for (const BlueDot &dot : dots) {
    if (!dot.valid || dot.floorId != floorId) {
      continue;
    }
    out << "<circle cx=\"" << formatFixed(projection.x(dot.longitude), 2) << "\" cy=\""
        << formatFixed(projection.y(dot.latitude), 2) << "\" r=\"0.45\" fill=\""
        << dotColour(classifyDot(dot, truth)) << "\"><title>" << formatFixed(dot.time, 1)
        << "</title></circle>\n";
  }
  out << "</g>\n";
}

// Works in the outer picture's pixels, with y as the middle of the row. The fixed steps put the
// three circles at x 130, 340 and 550.
void writeLegend(std::ostream &out, int y) {
  struct Entry {
    const char *colour;
    const char *text;
  };
  const Entry entries[] = {{dotColour(DotClass::Close), "blue dot within 2 m"},
                           {dotColour(DotClass::Off), "within 5 m"},
                           {dotColour(DotClass::Far), "farther, or on another floor"}};
  int x = 10;
  out << "<line x1=\"" << x << "\" y1=\"" << y << "\" x2=\"" << x + 24 << "\" y2=\"" << y
      << "\" stroke=\"#2da44e\" stroke-width=\"3\"/>\n<text x=\"" << x + 30 << "\" y=\"" << y + 4
      << "\">true path</text>\n";
  x += 120;
  for (const Entry &entry : entries) {
    out << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"4\" fill=\"" << entry.colour
        << "\"/>\n<text x=\"" << x + 10 << "\" y=\"" << y + 4 << "\">" << entry.text << "</text>\n";
    x += 210;
  }
}

} // namespace

// The floor is compared first, so a dot right above the user counts as far however small the
// horizontal distance is.
DotClass classifyDot(const BlueDot &dot, const std::vector<TruthSample> &truth) {
  const TruthSample &user = truthAt(truth, dot.time);
  if (user.floorId != dot.floorId) {
    return DotClass::Far;
  }
  const double error = IndoorLocation(user.latitude, user.longitude)
                           .distanceFrom2D(IndoorLocation(dot.latitude, dot.longitude));
  return error <= CLOSE_METERS ? DotClass::Close : error <= OFF_METERS ? DotClass::Off : DotClass::Far;
}

void writeSvgMap(std::ostream &out, const std::string &title, const algorithm::graph::Graph &graph,
                 const std::vector<TruthSample> &truth, const std::vector<BlueDot> &dots) {
  const Projection projection = projectionOf(graph, truth);
  std::map<std::int64_t, Floor> floors = floorsOf(graph, truth, dots);
  std::vector<std::pair<std::int64_t, Floor>> panels(floors.begin(), floors.end());
  // The map hands over the floors by id, and the stable sort keeps that order among floors of
  // equal level.
  std::stable_sort(panels.begin(), panels.end(),
                   [](const auto &a, const auto &b) { return a.second.level < b.second.level; });

  // The minimum leaves room for the legend when the venue is narrow; the panels themselves keep
  // their true width.
  const double panelWidth = std::max(projection.width() * PIXELS_PER_METER, 660.0);
  const double panelHeight = projection.height() * PIXELS_PER_METER;
  // Must match the steps of top in the loop below. Two panels 160 pixels high need 30 + 2 * (28 +
  // 160) = 406.
  const double totalHeight =
      LEGEND_PIXELS + static_cast<double>(panels.size()) * (TITLE_PIXELS + panelHeight);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << formatFixed(panelWidth, 0) << "\" height=\""
      << formatFixed(totalHeight, 0) << "\" font-family=\"sans-serif\" font-size=\"13\">\n<title>"
      << escaped(title) << "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  writeLegend(out, static_cast<int>(LEGEND_PIXELS / 2));
  double top = LEGEND_PIXELS;
  for (const auto &[floorId, floor] : panels) {
    out << "<text x=\"10\" y=\"" << formatFixed(top + TITLE_PIXELS - 9, 0) << "\" font-weight=\"bold\">"
        << escaped(title) << ": floor " << floorId;
    if (floor.levelKnown) {
      out << " (level " << floor.level << ")";
    }
    // Width and height are the viewBox times the same scale, so metres are not stretched in either
    // direction.
    out << "</text>\n<svg x=\"0\" y=\"" << formatFixed(top + TITLE_PIXELS, 0) << "\" width=\""
        << formatFixed(projection.width() * PIXELS_PER_METER, 0) << "\" height=\""
        << formatFixed(panelHeight, 0) << "\" viewBox=\"0 0 " << formatFixed(projection.width(), 2) << " "
        << formatFixed(projection.height(), 2)
        << "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#f6f8fa\"/>\n";
    // SVG paints in document order, so the dots have to come last to lie on top of the path and
    // the graph.
    writeRouteGraph(out, projection, graph, floorId);
    writeTruePath(out, projection, truth, floorId);
    writeDots(out, projection, truth, dots, floorId);
    out << "</svg>\n";
    top += TITLE_PIXELS + panelHeight;
  }
  out << "</svg>\n";
}

} // namespace accuracy
