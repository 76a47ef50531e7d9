#include "foundation/range_float.h"

namespace Korvo {

float RangeFloat::Length() const { return end - start; }

void RangeFloat::SetLength(float length) { end = start + length; }

}  // namespace Korvo
