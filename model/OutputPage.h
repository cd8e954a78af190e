#pragma once
// One page of the output window (Build, Debug or Find), without a display: the
// coloured lines, one link record per line, error stepping, the Find page's
// collected results and replacement, and the optional log file. The widget that
// shows a page is a view over this store; model, build and debugger code write to
// it through OutputWindow.h.
//
// A link record names the model object a line is about by references that are
// looked up when the line is used (behaviour name and polymorphism indices,
// element kind and id, binding position, object name), never by pointers, so a
// line whose object went away since only beeps. It also names the project it
// was written for and, where it has them, the serials of its canvas and object
// (ModelSerial.h): ids are renumbered after a delete and names come back in
// another project, serials never.
#include "platform/Color.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Link kind bits (value 4 of a record). They combine: a behaviour's parameter is
// kLinkBehavior | kLinkParameter (20).
enum : int32_t {
    kLinkNone = 0x00,          // the polymorphism, element and binding alone
    kLinkGlobal = 0x01,        // also polymorphic globals
    kLinkConstant = 0x02,
    kLinkBehavior = 0x04,      // the behaviour at its remembered tab
    kLinkPolymorphism = 0x08,  // also shows the Descriptors tab
    kLinkParameter = 0x10,
    kLinkLocal = 0x20,
    kLinkClass = 0x40,
};

// A polymorphism: its behaviour's name and its hierarchy index values. Two
// polymorphisms of a behaviour may carry the same indices (the compile reports
// that), so the position in the behaviour's list decides between them.
struct COutputNetworkRef {
    CString strBehavior;       // empty: no polymorphism
    CStringArray indices;
    int32_t nPosition = -1;    // in the behaviour's polymorphism list when written
    uint64_t nSerial = 0;      // the polymorphism's serial; 0 unknown (found by name alone)

    bool IsSet() const { return !strBehavior.IsEmpty(); }
    friend bool operator==(const COutputNetworkRef& a, const COutputNetworkRef& b) {
        return a.strBehavior == b.strBehavior && a.indices == b.indices && a.nPosition == b.nPosition &&
               a.nSerial == b.nSerial;
    }
};

// Position of the referenced polymorphism among a behaviour's polymorphisms (their
// index values in list order): the remembered position when its indices still
// match, else the first one with those indices; -1 when none has them.
int FindReferencedPolymorphism(const COutputNetworkRef& ref, const std::vector<CStringArray>& polymorphisms);

// The seven values of a line's link; all unset means no link.
struct COutputLink {
    COutputNetworkRef network;   // 1: the polymorphism
    int32_t nElementKind = -1;   // 2: element reference kind (0 rectangle, 1 condition,
    int32_t nElementId = -1;     //    2 connector, 3 frame, 4 text) and id; -1 none
    int32_t nBinding = -1;       // 3: position in the element's bindings, -1 none
    int32_t nEntry = -1;         // 3 for a compound action's binding entry (its position
                                 //   among the entries; nBinding stays -1), -1 none
    int32_t nKind = kLinkNone;   // 4: kLink* bits
    CString strObject;           // 5: the global, constant, class, parameter or local named
    int32_t nHighlightStart = 0; // 6: 0 none; > 0 prefix length; < 0 minus the replacement's position
    int32_t nHighlightPos = 0;   // 7: match position, or value 6 minus the replacement's length
    uint64_t nProject = 0;       // the catalog's serial when the line was added; 0 unknown
    uint64_t nObjectSerial = 0;  // the element's or connector's serial; 0 unknown (found by id)

    bool HasElement() const { return nElementKind >= 0 && nElementId >= 0; }
    bool HasBinding() const { return nBinding >= 0; }
    bool HasEntry() const { return nEntry >= 0; }
    // Any of values 1 to 5 set.
    bool IsSet() const {
        return network.IsSet() || HasElement() || HasBinding() || HasEntry() || nKind != kLinkNone ||
               !strObject.IsEmpty();
    }
    // Same polymorphism, element and binding.
    bool SameObject(const COutputLink& other) const {
        return network == other.network && nElementKind == other.nElementKind &&
               nElementId == other.nElementId && nBinding == other.nBinding && nEntry == other.nEntry &&
               nObjectSerial == other.nObjectSerial;
    }
};

// What a line about an element shows: the prefix (behaviour, index text) and the
// object text (a binding's text, or the element's expression).
struct COutputElementTexts {
    CString strPrefix;         // MakeElementPrefix
    bool bBinding = false;     // the link names a binding
    CString strVariableText;   // the binding's variable text with its member
    CString strExpression;     // the binding's or the element's expression

    // Binding: variable text, " = ", expression; else the expression.
    CString GetObjectText() const { return bBinding ? strVariableText + " = " + strExpression : strExpression; }
};

// Behaviour name, ": ", the polymorphism's index text, ": ".
CString MakeElementPrefix(const CString& strBehavior, const CString& strIndicesText);

// What using a line does, implemented by the main frame (tests record the calls).
// Every lookup checks that the object is still in the model; false means it is not
// (or may not be changed) and nothing was done.
class COutputLinkTarget {
public:
    virtual ~COutputLinkTarget() = default;

    virtual void Beep() = 0;
    // Shows the project bar's Catalog tab and selects the item by name.
    virtual bool SelectGlobal(const CString& strName) = 0;     // ordinary or polymorphic
    virtual bool SelectConstant(const CString& strName) = 0;
    virtual bool SelectClass(const CString& strName) = 0;
    // Makes the polymorphism's behaviour current: with bBehaviorOnly at the tab the
    // behaviour remembers, else at the polymorphism's own tab.
    virtual bool ShowPolymorphism(const COutputNetworkRef& network, bool bBehaviorOnly) = 0;
    // The parameter under its behaviour in the catalog tree.
    virtual bool SelectParameter(const COutputNetworkRef& network, const CString& strName) = 0;
    // The locals bar shows the polymorphism (forced) and selects the local.
    virtual bool SelectLocal(const COutputNetworkRef& network, const CString& strName) = 0;
    virtual void ShowDescriptorsTab() = 0;
    // Selects the element alone and scrolls it into view: centred with bCentre,
    // else only when it is not fully visible.
    virtual bool SelectElement(const COutputLink& link, bool bCentre) = 0;
    // The binding's index in the bindings combo; the binding edit shows its
    // expression and takes the focus.
    virtual bool SelectBinding(const COutputLink& link) = 0;
    // Clears the current polymorphism's canvas selection and repaints the view.
    virtual void ClearCanvasSelection() = 0;

    // The texts of the element (and binding) a Find result names, as they are now.
    virtual bool GetElementTexts(const COutputLink& link, COutputElementTexts& texts) = 0;
    // An undoable edit of a Find result's object: strNew in place of nLength
    // characters at nOffset of its object text (COutputElementTexts), in the
    // element's expression, a binding, or a compound action's entry. The
    // implementation pushes the command onto the canvas history, marks the
    // behaviour modified and repaints; it refuses (false) when the behaviour may
    // not be edited (read-only file, debug mode) or no one part of the object
    // holds those characters.
    virtual bool ReplaceText(const COutputLink& link, int nOffset, int nLength, const CString& strNew) = 0;
    // Whether the line was written for the project open now.
    virtual bool IsOpenProject(const COutputLink& link) {
        (void)link;
        return true;
    }
};

// The widget showing a page listens here.
class COutputPageView {
public:
    virtual ~COutputPageView() = default;
    virtual void OnPageChanged() = 0;                 // lines, colours or selection changed
    virtual void EnsureLineVisible(int nLine) = 0;
};

// The part of a Find page line drawn over the text: the match (red) or, after a
// replacement, the new text (green 0xC000).
struct COutputHighlight {
    int nStart = 0;            // position in the line
    int nLength = 0;
    CString strText;           // what to draw there
    bool bReplacement = false;
};

struct COutputLine {
    CString strText;
    COLORREF crText = 0;
    COLORREF crBack = 0x00FFFFFF;
    int32_t nRecord = -1;      // index among the page's records; -1 none (AppendLog)
};

class COutputPage {
public:
    static constexpr int kMaxLines = 500;
    static constexpr COLORREF kBlack = 0;
    static constexpr COLORREF kRed = 255;         // errors
    static constexpr COLORREF kGreen = 0xC000;    // received debug messages

    explicit COutputPage(CString strName) : m_strName(std::move(strName)) {}
    // A deferred page shows nothing: it keeps the lines added to it, each with
    // the colours it was added in, and the calls queued with Defer, until
    // ReplayOnto hands them, in order, to the page they were meant for. Work run
    // on other threads writes to deferred pages of its own; the thread that owns
    // the real page replays them.
    struct Deferred {};
    COutputPage(CString strName, Deferred) : m_strName(std::move(strName)), m_bDeferred(true) {}
    ~COutputPage();
    COutputPage(const COutputPage&) = delete;
    COutputPage& operator=(const COutputPage&) = delete;

    const CString& GetName() const { return m_strName; }

    // The colours a line gets when it is added.
    void SetTextColor(COLORREF cr) { m_crText = cr; }
    COLORREF GetTextColor() const { return m_crText; }
    void SetBackColor(COLORREF cr) { m_crBack = cr; }
    COLORREF GetBackColor() const { return m_crBack; }

    // Adding lines. While collecting (Find page) AddLine parks the record instead.
    bool AddLine(const CString& strText, const COutputLink& link = COutputLink());
    // AddLine unless the warning filter says warnings are suppressed.
    bool AddWarningLine(const CString& strText, const COutputLink& link = COutputLink());
    bool AddText(const CString& strText) { return AddLine(strText); }
    // A line without a record (the Debug page's log). By value: a flood of
    // log lines is moved in, not copied.
    bool AppendLog(CString strText);
    // Prefix + object text, highlighted from the prefix length + nPosition.
    bool AddElementMessage(const COutputLink& link, const COutputElementTexts& texts, int nPosition);
    // On a deferred page the call waits for ReplayOnto, among the lines; on any
    // other page it is made at once.
    void Defer(std::function<void()> call);
    // Adds what the deferred page kept to the page, as if it had been added
    // there, and leaves the page in the colours this one ended in. The warning
    // filter asked is the page's. The deferred page is empty afterwards.
    void ReplayOnto(COutputPage& page);
    // Asked by AddWarningLine: the project's "Suppress compile warnings".
    void SetWarningFilter(std::function<bool()> suppressed) { m_warningsSuppressed = std::move(suppressed); }

    // Log file: while logging is on every added line is kept for the file with
    // CR LF after it; switching logging off writes the file (a temporary file,
    // then renamed, so a failure keeps the old log). False with a reason when the
    // file cannot be written or no name was given.
    // Every line added is also handed to echo (batch runs print the page).
    void SetEcho(std::function<void(const CString&)> echo) { m_echo = std::move(echo); }
    void SetLogFileName(const CString& strPath) { m_strLogFile = strPath; }
    const CString& GetLogFileName() const { return m_strLogFile; }
    bool SetLogging(bool bOn, CString* pReason = nullptr);
    bool IsLogging() const { return m_bLogging; }

    // Lines shown, oldest first.
    int GetLineCount() const { return int(m_lines.size()); }
    const COutputLine& GetLine(int nLine) const { return m_lines.at(size_t(nLine)); }
    // The line's record, or null.
    const COutputLink* GetLineLink(int nLine) const;
    // A linked line in red.
    bool IsErrorLine(int nLine) const;
    // False when the line has nothing to highlight.
    bool GetLineHighlight(int nLine, COutputHighlight& highlight) const;
    // Empties lines, records and collected results; selection and errors reset.
    void Clear();
    // Clipboard text: the selected line, or every line, each followed by "\n".
    CString GetClipboardText(bool bAll) const;

    int GetSelectedLine() const { return m_selectedLine; }
    void SetSelectedLine(int nLine);

    // Using lines (double-click, error stepping).
    void SetLinkTarget(COutputLinkTarget* pTarget) { m_pTarget = pTarget; }
    void SetView(COutputPageView* pView) { m_pView = pView; }
    // While held, the view hears of changes once, when the hold ends (many
    // lines in a row are shown in one go).
    void HoldView(bool bHold);
    bool IsViewHeld() const { return m_bViewHeld; }
    // While held: the view shows what changed so far, and stays held (before a
    // message box, so that the lines leading to it are on screen).
    void ShowHeldLines();
    // The Find page always centres the element it goes to; the others scroll only
    // when it is not fully visible.
    void SetCentreElements(bool bCentre) { m_bCentreElements = bCentre; }
    void GoToLine(int nLine);
    bool HasPrevError() const;
    bool HasNextError() const;
    void PrevError();
    void NextError();

    // Records: one per line added since the last clear (possibly more than shown).
    int GetRecordCount() const { return int(m_links.size()); }
    const COutputLink& GetRecord(int nRecord) const { return m_links.at(size_t(nRecord)); }
    int GetFirstError() const { return m_firstError; }
    int GetLastError() const { return m_lastError; }

    // Find page: the search that produced the results, set by the search.
    void SetFindSettings(const CString& strFind, bool bMatchCase, bool bWholeWord, bool bAllBehaviors);
    const CString& GetFindText() const { return m_findText; }
    bool GetMatchCase() const { return m_matchCase; }
    bool GetWholeWord() const { return m_wholeWord; }
    bool GetAllBehaviors() const { return m_allBehaviors; }
    void SetCollect(bool bCollect) { m_collect = bCollect; }
    bool IsCollecting() const { return m_collect; }
    int GetPendingCount() const { return int(m_pending.size()); }
    // Drops the collected results; the lines shown stay.
    void ClearFindResults();
    bool HasMoreLines() const { return m_nextPending < int(m_pending.size()); }
    // Shows the next collected result as the selected line; with bNavigate the
    // canvas shows its element centred. False when nothing is left.
    bool ShowNextFindResult(bool bNavigate);
    // Replaces the match of the result shown last by strNew ("REPLACED: " line, or
    // "RENAMED: " with bRename) through an undoable edit. False (with a beep) when
    // nothing was shown, the element is gone, its text no longer holds the match
    // there or the edit was refused; a result that was shown then gets a
    // "NOT REPLACED: " ("NOT RENAMED: ") line, so a walk never passes it in silence.
    bool ReplaceCurrent(const CString& strNew, bool bRename);

    // Every linked line added learns the project open then (its catalog's serial).
    void SetProjectSource(std::function<uint64_t()> source) { m_projectSource = std::move(source); }

private:
    struct Pending {
        COutputLink link;
        COutputElementTexts texts;   // as collected; used when the element is gone
    };
    // What a deferred page keeps of one call.
    struct CDeferredItem {
        enum EKind { kLine, kWarningLine, kLog, kCall } eKind;
        CString strText;
        COutputLink link;
        COLORREF crText;
        COLORREF crBack;
        std::function<void()> call;
    };
    bool Keep(CDeferredItem::EKind eKind, const CString& strText, const COutputLink& link = COutputLink());

    bool Collect(const COutputLink& link, const COutputElementTexts& texts);
    void StartIfEmpty();
    void Log(const CString& strText);
    std::function<void(const CString&)> m_echo;
    // Adds a shown line with the current colours; nRecord may be -1.
    void PushLine(CString strText, int32_t nRecord);
    int RecordOfLine(int nLine) const;
    int LineOfRecord(int nRecord) const;
    int FindNextError(int nAfterLine) const;
    int FindPrevError(int nBeforeLine) const;
    bool ResolveTexts(const Pending& pending, COutputElementTexts& texts) const;
    // The link as kept: with the open project when it names none.
    COutputLink Stamped(const COutputLink& link) const;
    // The "NOT REPLACED: " line: the object text as it is now (the result's line
    // when the object went), the match highlighted when it is still there.
    void AddNotReplaced(const COutputLink& link, const CString& strWord, const COutputElementTexts* pTexts,
                        bool bHighlight);
    // Where the collected results of link's object (COutputLink::SameObject)
    // are in m_pending, in collection order; null for none.
    const std::vector<size_t>* PendingOfObject(const COutputLink& link);
    void ForgetPending();
    void Beep() const;
    void Changed() const;

    CString m_strName;
    bool m_bDeferred = false;
    std::vector<CDeferredItem> m_deferred;
    COLORREF m_crText = kBlack;
    COLORREF m_crBack = 0x00FFFFFF;
    std::deque<COutputLine> m_lines;

    std::vector<COutputLink> m_links;
    std::vector<Pending> m_pending;
    // Each object's entries in m_pending, for the first m_nIndexedPending of them.
    // Objects named by serials are keyed by them; links without serials (made
    // by hand) by their names and ids as one text.
    struct CSerialKey {
        uint64_t nNetwork = 0;
        uint64_t nObject = 0;
        int32_t nBinding = -1;
        int32_t nEntry = -1;
        friend bool operator==(const CSerialKey&, const CSerialKey&) = default;
    };
    struct CSerialKeyHash {
        size_t operator()(const CSerialKey& k) const {
            return std::hash<uint64_t>()(k.nNetwork * 0x9E3779B97F4A7C15ull ^ k.nObject) ^
                   std::hash<int64_t>()((int64_t(k.nBinding) << 32) ^ uint32_t(k.nEntry));
        }
    };
    std::vector<size_t>* PendingSlot(const COutputLink& link, bool bAdd);
    std::unordered_map<CSerialKey, std::vector<size_t>, CSerialKeyHash> m_pendingBySerial;
    std::unordered_map<std::string, std::vector<size_t>> m_pendingOfObject;
    size_t m_nIndexedPending = 0;
    int m_selectedLine = -1;
    int m_firstError = -1;
    int m_lastError = -1;
    CString m_findText;
    bool m_matchCase = false;
    bool m_wholeWord = false;
    bool m_allBehaviors = false;
    bool m_collect = false;
    int m_nextPending = 0;
    int m_lastShown = -1;            // record of the Find result shown last
    // Its texts as showing it found them, good while no canvas changed since
    // (the canvas change stamp): replacing it right after needs no second look-up.
    COutputElementTexts m_lastShownTexts;
    uint64_t m_nLastShownStamp = 0;
    bool m_bLastShownTexts = false;

    std::function<bool()> m_warningsSuppressed;
    std::function<uint64_t()> m_projectSource;
    CString m_strLogFile;
    bool m_bLogging = false;
    std::string m_logBytes;

    bool m_bCentreElements = false;
    COutputLinkTarget* m_pTarget = nullptr;
    COutputPageView* m_pView = nullptr;
    bool m_bViewHeld = false;
    mutable bool m_bChangedWhileHeld = false;
};

// Holds a page's view for a scope and leaves it as it was (a view held before
// stays held; else it shows the lines added meanwhile).
class COutputViewHold {
public:
    explicit COutputViewHold(COutputPage& page) : m_page(page), m_bWasHeld(page.IsViewHeld()) { page.HoldView(true); }
    ~COutputViewHold() { m_page.HoldView(m_bWasHeld); }
    COutputViewHold(const COutputViewHold&) = delete;
    COutputViewHold& operator=(const COutputViewHold&) = delete;

private:
    COutputPage& m_page;
    bool m_bWasHeld;
};
