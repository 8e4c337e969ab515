#include "store/StoreOpen.h"

#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"

namespace cb {

void openClipStore(ClipStore& store, const QString& path, const std::function<void(const QString& phase)>& progress)
{
    store.open(path);
    try {
        upgradeDatabase(store, progress);
    } catch (...) {
        store.close();
        throw;
    }
}

} // namespace cb
