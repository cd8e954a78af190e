/*
 * Stands in for the canvas view by answering an interaction's questions from public fields and
 * storing its requests in them. A test sets the inputs first, such as the client size, the canvas
 * size and the clock, runs a gesture and then reads the results. The mode setters write the flags
 * that the mode queries return, so a switch made by the interaction shows at its next query.
 * Redraw, focus and current-object notices leave no trace.
 */
#pragma once
// A canvas view without a window for the gesture tests: scrolling within the
// canvas, and a record of what the interaction asked of its host.
#include "platform/RecordingDC.h"
#include "ui/canvas/GraphInteraction.h"

#include <algorithm>
#include <vector>

class CFakeHost : public CGraphHost {
public:
    CPoint GetScrollPosition() const override { return scroll; }
    CSize GetClientSize() const override { return client; }
    void ScrollBy(int dx, int dy) override { ScrollTo(CPoint(scroll.x + dx, scroll.y + dy)); }
    void ScrollTo(CPoint pt) override {
        // With the default sizes x runs from 0 to 1000 - 400 = 600 and y from 0 to 700. The inner
        // max covers a client area larger than the canvas: std::clamp is undefined when its upper
        // bound is below the lower.
        scroll.x = std::clamp(pt.x, 0, std::max(0, width - client.cx));
        scroll.y = std::clamp(pt.y, 0, std::max(0, height - client.cy));
    }
    void Redraw() override {}
    void SetCursor(GraphCursor c) override { cursor = c; }
    void SetStatusText(const CString& str) override { status = str; }
    void StartAutoScroll() override { timer = true; }
    void StopAutoScroll() override { timer = false; }
    void FocusView() override {}
    bool IsConnectorMode() const override { return connectorMode; }
    void SetConnectorMode(bool b) override { connectorMode = b; }
    bool IsTextMode() const override { return textMode; }
    void SetTextMode(bool b) override { textMode = b; }
    void AttachTextEditor(CText* pText, CPoint) override { attached.push_back(pText); }
    void CurrentObjectChanged(CDrawable*) override {}
    void EditExpression() override { ++editExpression; }
    void EditBindings() override { ++editBindings; }
    bool OpenBehavior(const CString& strName) override {
        opened.push_back(strName);
        return true;
    }
    bool IsLocalsBarActive() const override { return false; }
    void SetTipText(const CString& str, bool bReminder) override {
        tips.push_back(str);
        reminderTip = bReminder;
    }
    CDC* GetMeasureDC() override { return &dc; }
    uint64_t GetTickCount() const override { return now; }
    void Modified() override { ++modified; }
    void FocusBindingEdit() override { ++bindingFocus; }

    CPoint scroll;
    CSize client{400, 300};
    int width = 1000, height = 1000;
    GraphCursor cursor = GraphCursor::Arrow;
    CString status;
    bool timer = false;
    bool connectorMode = false;
    bool textMode = false;
    std::vector<CText*> attached;
    int editExpression = 0;
    int editBindings = 0;
    std::vector<CString> opened;
    std::vector<CString> tips;
    bool reminderTip = false;
    CRecordingDC dc;
    // Time stands still until a test moves it.
    uint64_t now = 100000;
    int modified = 0;
    int bindingFocus = 0;
};
