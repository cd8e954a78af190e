/*
 * Creates the command objects for canvas edits and returns them to the caller as owning CCommand
 * pointers. Nothing here calls Do or adds a command to the network, so both steps are left to the
 * caller. Three of the makers build a CInsertCommand, for an element, a connector or a text, and
 * SetInsertCenter can later reposition such a command through its base type.
 */
#include "ui/canvas/EditCommandFactory.h"

#include "ui/canvas/EditCommand.h"

// Only the offset is passed, so the command has to find the objects to move through the network.
std::unique_ptr<CCommand> CEditCommandFactory::MakeMove(CNetwork& network, int dx, int dy) {
    return std::make_unique<CMoveCommand>(&network, dx, dy);
}

std::unique_ptr<CCommand> CEditCommandFactory::MakeStartPoint(CNetwork& network, int nConnectorId,
                                                              const CElemRef& start, int dx, int dy, int nPriority) {
    return std::make_unique<CStartPointCommand>(&network, nConnectorId, start, dx, dy, nPriority);
}

std::unique_ptr<CCommand> CEditCommandFactory::MakeEndPoint(CNetwork& network, int nConnectorId,
                                                            const CElemRef& end, int dx, int dy) {
    return std::make_unique<CEndPointCommand>(&network, nConnectorId, end, dx, dy);
}

std::unique_ptr<CCommand> CEditCommandFactory::MakeInsertElement(CNetwork& network, int nType,
                                                                 const CString& strExpression,
                                                                 const CBindings* pBindings, CPoint ptCenter) {
    // RunInsert in the command rules uses the same argument form, with an empty expression and
    // null bindings.
    return std::make_unique<CInsertCommand>(&network, nType, strExpression, pBindings, ptCenter.x, ptCenter.y);
}

std::unique_ptr<CCommand> CEditCommandFactory::MakeInsertConnector(CNetwork& network, const CElemRef& connector,
                                                                   const CElemRef& start, const CElemRef& end,
                                                                   CPoint ptStart, CPoint ptEnd) {
    // The argument types pick the constructor: three references and two points give the connector
    // form.
    return std::make_unique<CInsertCommand>(&network, connector, start, end, ptStart, ptEnd);
}

std::unique_ptr<CCommand> CEditCommandFactory::MakeInsertText(CNetwork& network, const CElemRef& text,
                                                              const CString& str, const CRect& box) {
    return std::make_unique<CInsertCommand>(&network, text, str, box);
}

void CEditCommandFactory::SetInsertCenter(CCommand& insert, CPoint ptCenter) {
    // The caller holds a plain CCommand, so the type is tested here; a command of another kind is
    // left unchanged.
    if (auto* pInsert = dynamic_cast<CInsertCommand*>(&insert))
        pInsert->SetCenter(ptCenter);
}

std::unique_ptr<CCommand> CEditCommandFactory::MakeText(CNetwork& network, const CElemRef& text, const CString& str,
                                                        const CRect& box) {
    return std::make_unique<CTextCommand>(&network, text, str, box);
}

std::unique_ptr<CCommand> CEditCommandFactory::MakeDelete(CNetwork& network) {
    return std::make_unique<CDeleteCommand>(&network);
}
