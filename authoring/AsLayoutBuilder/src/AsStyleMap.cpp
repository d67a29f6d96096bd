// AsStyleMap: style lookups by prefix, installation of style files and the style cache file.
#include "AsStyleMap.h"

#include "StyleCacheFile.h"

#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProject.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "Utility/LUnique.h"
#include "os/Path.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace Velmora {
namespace {

// The text without a trailing "_" followed by one or more digits.
std::u16string WithoutNumberSuffix(const std::u16string& text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] >= u'0' && text[end - 1] <= u'9') {
        --end;
    }
    if (end < text.size() && end > 0 && text[end - 1] == u'_') {
        return text.substr(0, end - 1);
    }
    return text;
}

// The last update time of an existing file, else the null date.
LDateTime UpdateTimeOf(const LString& path) {
    if (!LFileUtility::IsFileExist(path)) {
        return LDateTime();
    }
    return LFile(path, 0).GetLastUpdateTime();
}

} // namespace

AsStyleMap::AsStyleMap(LAsProject& project, const LGuid& theme)
    : AsStyleMap(project, [theme]() { return LUnique::GetInstance()->GetStyleFileCacheFolder(theme).GetPath(); }) {}

AsStyleMap::AsStyleMap(LAsProject& project, std::function<LString()> folder)
    : m_project(project), m_folder(std::move(folder)) {
    setCachePath();
}

AsStyleMap::~AsStyleMap() {
    try {
        saveCache();
    } catch (const std::exception&) {
        LFILE_LOG(u"AsStyleMap::~AsStyleMap - the style cache was not saved.\n");
    }
    m_entries.clear();
    m_styleSet.reset();
}

void AsStyleMap::setCachePath() {
    m_folderPath = LString();
    m_cacheFilePath = LString();
    try {
        m_folderPath = m_folder();
        if (!m_folderPath.IsEmpty()) {
            LFolder(m_folderPath).CreateFolder(nullptr);
            m_cacheFilePath = m_folderPath;
            m_cacheFilePath.Append(u"/cache");
        }
    } catch (const std::exception&) {
        LFILE_LOG(u"AsStyleMap - no style cache folder.\n");
        m_folderPath = LString();
        m_cacheFilePath = LString();
    }
}

LAsStyleSet* AsStyleMap::GetStyleSet() {
    if (m_styleSet) {
        return m_styleSet.get();
    }
    if (m_project.LoadStyleSets(m_folderPath).IsError()) {
        return nullptr;
    }
    LAsStyleSet* set = nullptr;
    if (m_project.GetStyleSet(0, set).IsError() || set == nullptr) {
        delete set;
        return nullptr;
    }
    m_styleSet.reset(set);
    return set;
}

bool AsStyleMap::NameMatches(const LString& name, const LString& prefix) {
    return WithoutNumberSuffix(name.Text()) == WithoutNumberSuffix(prefix.Text());
}

void AsStyleMap::loadCache() {
    if (m_cacheFilePath.IsEmpty()) {
        return;
    }
    std::ifstream file(Os::ToNativePath(m_cacheFilePath.Text()), std::ios::binary);
    if (!file) {
        return;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<StyleCacheRecord> records;
    bool valid = StyleCacheFile::Parse(bytes.data(), bytes.size(), records);
    if (!valid) {
        LFILE_LOG(u"AsStyleMap - the style cache file is damaged; the styles are installed again.\n");
    }
    for (const StyleCacheRecord& record : records) {
        m_entries.emplace(record.path.Text(), Entry{record.first, record.last, LDateTime(record.updated)});
    }
    for (const auto& [path, entry] : m_entries) {
        const LDateTime current = UpdateTimeOf(LString(path.c_str()));
        double stored = 0.0;
        double now = 0.0;
        if (!current.IsValid() || !entry.updated.GetDate(stored) || !current.GetDate(now) || stored != now) {
            valid = false;
            break;
        }
    }
    if (valid) {
        m_loaded = true;
        return;
    }
    m_entries.clear();
    m_styleSet.reset();
    if (!m_folderPath.IsEmpty()) {
        LFolder(m_folderPath).DestroyFolder();
    }
    setCachePath();
}

void AsStyleMap::saveCache() {
    if (!m_loaded) {
        loadCache();
    }
    if (m_cacheFilePath.IsEmpty()) {
        return;
    }
    std::vector<StyleCacheRecord> records;
    for (const auto& [path, entry] : m_entries) {
        StyleCacheRecord record;
        record.path = LString(path.c_str());
        record.first = entry.first;
        record.last = entry.last;
        (void)entry.updated.GetDate(record.updated);
        records.push_back(std::move(record));
    }
    const std::vector<uint8_t> bytes = StyleCacheFile::Serialize(records);
    std::ofstream file(Os::ToNativePath(m_cacheFilePath.Text()), std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

LAsStyle* AsStyleMap::FindStyle(const LString& path, const LString& prefix) {
    if (!m_loaded) {
        loadCache();
    }
    auto found = m_entries.find(path.Text());
    if (found == m_entries.end()) {
        return nullptr;
    }
    LAsStyleSet* set = GetStyleSet();
    if (set == nullptr) {
        return nullptr;
    }
    for (uint32_t index = found->second.first; index <= found->second.last; ++index) {
        LAsStyle* style = nullptr;
        LString name;
        if (!set->GetStyle(index, style).IsError() && style != nullptr && !style->GetName(name).IsError() &&
            (prefix.IsEmpty() || NameMatches(name, prefix))) {
            return style;
        }
        delete style;
        if (index == found->second.last) {
            break;
        }
    }
    return nullptr;
}

LAsStyle* AsStyleMap::FindOrInstallStyle(const LString& path, const LString& prefix) {
    if (LAsStyle* style = FindStyle(path, prefix)) {
        return style;
    }
    if (m_entries.count(path.Text()) != 0) {
        return nullptr;
    }
    LAsStyleSet* set = GetStyleSet();
    if (set == nullptr) {
        return nullptr;
    }
    unsigned long before = 0;
    unsigned long after = 0;
    if (set->GetStyleCount(before).IsError() || set->Install(path).IsError() || set->GetStyleCount(after).IsError() ||
        after <= before) {
        return nullptr;
    }
    m_entries.emplace(path.Text(), Entry{static_cast<uint32_t>(before), static_cast<uint32_t>(after - 1),
                                         UpdateTimeOf(path)});
    m_loaded = true;
    saveCache();
    return FindStyle(path, prefix);
}

} // namespace Velmora
