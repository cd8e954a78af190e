#pragma once
// The image map of a polymorphism page and the documentation sections it links
// to: rectangles and conditions (by id, rectangles first), then connectors.
// Every area is shifted by ptShift (minus the picture bounds' top-left), so its
// coordinates are those of the picture.
#include "platform/Geometry.h"

#include <ostream>

class CConnector;
class CConnectorComposite;
class CElementComposite;

void WriteHtmlImageMap(std::ostream& out, const CElementComposite& elements, CPoint ptShift);
void WriteConnectorsHtml(std::ostream& out, const CConnectorComposite& connectors, CPoint ptShift);

// The quadrilateral 10 pixels wide around the segment from p1 to p2, as the
// eight numbers of a poly area, each truncated after the shift.
struct CSegmentArea {
    int coords[8];
};
CSegmentArea GetSegmentArea(CPoint p1, CPoint p2, CPoint ptShift);
// The label area of a connector before the shift; empty when there is none.
CRect GetConnectorLabelArea(const CConnector& connector);
