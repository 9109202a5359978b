#include "core/Offline.h"

namespace kestrova {

// The replay of the write queue is being written; until then nothing is sent.
QCoro::Task<> Offline::flush() { co_return; }

} // namespace kestrova
