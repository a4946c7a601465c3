#include "core/model/NetObject.h"

namespace ostrel::model {

void ClearNetObject(TNetObject& record) {
  record = TNetObject{};
}

} // namespace ostrel::model
