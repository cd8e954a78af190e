/*
 * Stacks converting streams on a safely replaced file: text passes through UTF-8 conversion if
 * asked for, then line end conversion, then to the file.
 */
#include "build_export/TextOutput.h"

#include "platform/SafeWrite.h"
#include "platform/TextFile.h"
#include "platform/Utf8Text.h"

bool WriteCrLfTextFile(const CString& strPath, const std::function<void(std::ostream&)>& write, CString* pReason) {
    return SafeWriteStream(
        strPath,
        [&](std::ostream& file) {
            CCrLfOStream out(file);
            write(out);
            // Flushed before the test, so an error that appears only with the last buffered text
            // still fails the write.
            out.flush();
            return bool(out) && bool(file);
        },
        pReason);
}

bool WriteUtf8TextFile(const CString& strPath, const std::function<void(std::ostream&)>& write, CString* pReason) {
    return WriteCrLfTextFile(
        strPath,
        [&](std::ostream& crlf) {
            CUtf8OStream out(crlf);
            write(out);
            out.flush();
            if (!out)   // a writer that failed its stream fails the file
                crlf.setstate(std::ios::badbit);
        },
        pReason);
}
