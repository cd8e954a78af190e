#pragma once
// The undoable commands the canvas view and the in-place text editor record,
// made through one factory so that the view does not depend on how each command
// stores its state. The command classes' factory is the one in use unless another
// is set.
#include "model/canvas/Command.h"
#include "platform/Geometry.h"
#include "platform/String.h"

#include <memory>

class CBindings;
class CNetwork;

class CGraphCommandFactory {
public:
    virtual ~CGraphCommandFactory() = default;

    // The selected objects offset by (dx, dy); takes the selection as it is now.
    virtual std::unique_ptr<CCommand> MakeMove(CNetwork& network, int dx, int dy) = 0;
    // A connector's start moved by (dx, dy); the previous start element and priority.
    virtual std::unique_ptr<CCommand> MakeStartPoint(CNetwork& network, int nConnectorId, const CElemRef& start,
                                                     int dx, int dy, int nPriority) = 0;
    virtual std::unique_ptr<CCommand> MakeEndPoint(CNetwork& network, int nConnectorId, const CElemRef& end,
                                                   int dx, int dy) = 0;
    // Element form: type code 0 (rectangle), 1 (condition) or 5 (compound action).
    virtual std::unique_ptr<CCommand> MakeInsertElement(CNetwork& network, int nType, const CString& strExpression,
                                                        const CBindings* pBindings, CPoint ptCenter) = 0;
    virtual std::unique_ptr<CCommand> MakeInsertConnector(CNetwork& network, const CElemRef& connector,
                                                          const CElemRef& start, const CElemRef& end,
                                                          CPoint ptStart, CPoint ptEnd) = 0;
    virtual std::unique_ptr<CCommand> MakeInsertText(CNetwork& network, const CElemRef& text, const CString& str,
                                                     const CRect& box) = 0;
    // Moves where redo recreates an inserted element (a copy dropped elsewhere
    // than where it was made). Commands of another kind are left alone.
    virtual void SetInsertCenter(CCommand& insert, CPoint ptCenter) = 0;
    // The text's previous string and box.
    virtual std::unique_ptr<CCommand> MakeText(CNetwork& network, const CElemRef& text, const CString& str,
                                               const CRect& box) = 0;
    // Deletes the selected objects.
    virtual std::unique_ptr<CCommand> MakeDelete(CNetwork& network) = 0;
};

// The factory set, else the command classes' (CEditCommandFactory).
CGraphCommandFactory* GetGraphCommandFactory();
void SetGraphCommandFactory(CGraphCommandFactory* pFactory);
