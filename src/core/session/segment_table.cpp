#include "session/segment_table.h"

#include <algorithm>

#include "session/time_value.h"

namespace lumivex::session {

platform::Message badSessionFileMessage() {
    return {"File read ERROR!",
            {"Improper file structure or file corrupt.", "Use 'NEW FILE' as a starting file."},
            platform::Buttons::Ok,
            platform::Icon::Exclamation};
}

SegmentTable::OpenResult SegmentTable::open(const std::filesystem::path& path, std::string* error) {
    close();
    if (!file_.open(path, error)) return OpenResult::CannotOpen;
    if (!isValidSessionLength(file_.length())) {
        file_.close();
        count_ = 0;
        return OpenResult::BadLength;
    }
    workingPath_ = path;
    recount();
    return OpenResult::Ok;
}

SegmentTable::OpenResult SegmentTable::reopen(PrepareContext ctx, std::string* error) {
    std::filesystem::path path = workingPath_;
    OpenResult r = open(path, error);
    if (r != OpenResult::Ok) return r;
    if (!prepareAll(ctx)) return OpenResult::CannotOpen;
    return OpenResult::Ok;
}

void SegmentTable::close() {
    file_.close();
    count_ = 0;
}

void SegmentTable::recount() { count_ = file_.recordCount(); }

std::optional<SegmentRecord> SegmentTable::read(int n) const {
    if (n < 1 || n > count_) return std::nullopt;
    return file_.read(n);
}

bool SegmentTable::write(int n, const SegmentRecord& record) {
    if (n < 1 || n > count_) return false;
    return file_.write(n, record);
}

bool SegmentTable::store(int n, const SegmentRecord& record) {
    auto stored = read(n);
    if (stored && *stored == record) return false;
    if (!write(n, record)) return false;
    dirty = true;
    return true;
}

Kind SegmentTable::kindOf(int n) const {
    auto r = read(n);
    return r ? r->kind() : Kind::Regular;
}

bool SegmentTable::prepareAll(PrepareContext ctx) {
    auto records = file_.readAll();
    if (!records) return false;
    ctx.count = static_cast<int>(records->size());
    prepareRecords(*records, ctx);
    return file_.writeAll(*records);
}

void SegmentTable::normalise() {
    int n = std::max(count_, 1);
    current = std::clamp(current, 1, n);
    selStart = std::clamp(selStart, 1, n);
    selFinish = std::min(selFinish, n);
    if (selFinish < selStart) selFinish = selStart;
}

void SegmentTable::widenMarksToPairs() {
    if (kindOf(selStart) == Kind::Bf2 && selStart > 1) --selStart;
    if (kindOf(selFinish) == Kind::Bf1 && selFinish < count_) ++selFinish;
}

SegmentTable::Times SegmentTable::times(int selected) const {
    Times t;
    auto records = file_.readAll();
    if (!records) return t;
    for (std::size_t i = 0; i < records->size(); ++i) {
        const SegmentRecord& r = (*records)[i];
        if (r.Codes[9] < 32) t.total += playedTenths(r.Codes);
        if (static_cast<int>(i + 1) == selected) t.toSelected = t.total;
    }
    return t;
}

}  // namespace lumivex::session
