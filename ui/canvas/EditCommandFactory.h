#pragma once
// The factory through which the canvas view and the in-place editor record their
// edits, made of the command classes. It is the one GetGraphCommandFactory gives
// unless another was set, so every view records its edits from the start.
#include "ui/canvas/GraphCommandFactory.h"

class CEditCommandFactory : public CGraphCommandFactory {
public:
    std::unique_ptr<CCommand> MakeMove(CNetwork& network, int dx, int dy) override;
    std::unique_ptr<CCommand> MakeStartPoint(CNetwork& network, int nConnectorId, const CElemRef& start, int dx,
                                             int dy, int nPriority) override;
    std::unique_ptr<CCommand> MakeEndPoint(CNetwork& network, int nConnectorId, const CElemRef& end, int dx,
                                           int dy) override;
    std::unique_ptr<CCommand> MakeInsertElement(CNetwork& network, int nType, const CString& strExpression,
                                                const CBindings* pBindings, CPoint ptCenter) override;
    std::unique_ptr<CCommand> MakeInsertConnector(CNetwork& network, const CElemRef& connector,
                                                  const CElemRef& start, const CElemRef& end, CPoint ptStart,
                                                  CPoint ptEnd) override;
    std::unique_ptr<CCommand> MakeInsertText(CNetwork& network, const CElemRef& text, const CString& str,
                                             const CRect& box) override;
    void SetInsertCenter(CCommand& insert, CPoint ptCenter) override;
    std::unique_ptr<CCommand> MakeText(CNetwork& network, const CElemRef& text, const CString& str,
                                       const CRect& box) override;
    std::unique_ptr<CCommand> MakeDelete(CNetwork& network) override;
};
