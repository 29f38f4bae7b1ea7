#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "link/link.h"
#include "session/segment_record.h"

namespace lumivex::link {

// Senders of the real-time family. Each fills the link's staging packet and
// queues it; those that open the port themselves report a port that cannot
// be opened and then send nothing.

// Preview of the editor's segment: the side the editor has selected, held.
// Opens the port at real-time speed when needed; a failure to open is shown
// once until the port opens again.
bool sendPreview(Link& link, const session::CodeBytes& editorCodes, bool finishSide);

// One record of a run, its code bytes as they stand in the run file.
bool sendRunSegment(Link& link, const session::CodeBytes& codes);

// The Biofeedback settings (two frames); `storeDefault` makes the device keep
// them as its default. Opens the port for the send and closes it again only if
// it was closed before.
bool sendBiofeedback(Link& link, std::span<const std::uint8_t, 24> block, bool storeDefault);

// The special values of a Supplemental Command block, opened and closed the
// same way.
bool sendSpecialValues(Link& link, const session::CodeBytes& block, bool storeDefault);

}  // namespace lumivex::link
