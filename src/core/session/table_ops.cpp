#include "session/table_ops.h"

namespace lumivex::session {

OpStatus insertPrepared(TableHost&, const std::vector<SegmentRecord>&, PendingOp) {
    return OpStatus::Failed;
}

}  // namespace lumivex::session
