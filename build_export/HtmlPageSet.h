#pragma once
// The files of one HTML export, written first into a hidden folder beside the
// main page and moved into place together once every page and picture is done.
// An export cancelled or ended midway leaves the folder as it was: nothing of
// it is moved in, and the hidden folder is removed.
//
// Where no hidden folder can be made (a read-only or missing folder) the files
// are written in place, as single writes are, and fail there with their own
// reasons. A file whose target is read-only is also written in place, so that
// it is refused as before rather than replaced.
#include "platform/String.h"

#include <vector>

class CHtmlPageSet {
public:
    explicit CHtmlPageSet(const CString& strDirectory);
    ~CHtmlPageSet();
    CHtmlPageSet(const CHtmlPageSet&) = delete;
    CHtmlPageSet& operator=(const CHtmlPageSet&) = delete;

    // Where the file of that bare name is to be written now.
    CString GetWritePath(const CString& strName) const;
    // A reason that names a file where it was written, naming it where it goes.
    CString ToFinalText(const CString& strText) const;
    // Moves every file written into its place and syncs the folder once; a
    // file that cannot be moved adds its reason to errors.
    void Commit(std::vector<CString>& errors);
    // Removes whatever was written and not yet moved.
    void Discard();

private:
    CString m_strDirectory;   // the main page's folder ("" for the current one)
    CString m_strStaging;     // the hidden folder, empty when writing in place
};
