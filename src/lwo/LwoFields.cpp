/*
 * Ends a text with zeros to an even length: 3 bytes take 4, 4 take 6.
 */
#include "lwo/LwoFields.h"

namespace morvane {

void WriteTextField(OutputChannel& out, std::string_view t)
{
    out.Put(t);
    out.Put(0);
    if (t.size() % 2 == 0)
        out.Put(0);
}

} // namespace morvane
