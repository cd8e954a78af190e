#pragma once
// Shared by the declaration-side model tests: archives over memory, a registry
// with the built-in types published as the current one, and byte builders for
// hand-made records.
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/OutputWindow.h"
#include "model/project/LoadContext.h"
#include "model/decl/TypeManager.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Bytes of a little-endian record, built field by field.
class CBytes {
public:
    CBytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    CBytes& Word(uint16_t v) {
        m_bytes.push_back(uint8_t(v));
        m_bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    CBytes& Byte(uint8_t v) {
        m_bytes.push_back(v);
        return *this;
    }
    // Archive string with a one-byte length.
    CBytes& Str(const std::string& s) {
        m_bytes.push_back(uint8_t(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    CBytes& Raw(const std::string& s) {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    CBytes& Append(const CBytes& other) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

inline std::vector<uint8_t> Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.GetData();
}

// Reads as a file of those versions would be read.
inline void Load(const std::vector<uint8_t>& bytes, const std::function<void(CArchive&)>& read,
                 const CFileVersions& versions = CFileVersions::Current()) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CLoadContext context;
    context.versions = versions;
    ar.SetContext(&context);
    read(ar);
}

// A project's registry and catalog, published for the test's life.
class CDeclFixtureBase {
public:
    CDeclFixtureBase() : m_scope(&catalog, &types, nullptr) {
        types.AddBuiltInTypes();
        types.SetCatalog(&catalog);
    }

    CTypeManager types;
    CCatalog catalog;

    // What the compile's checks get: this project, messages on the Build page.
    CCheckEnvironment Env() { return CCheckEnvironment{CCheckingContext{&catalog, &types, nullptr}, GetBuildPage()}; }

private:
    CCheckingContextScope m_scope;
};
