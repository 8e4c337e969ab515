#include "BuiltPrograms.h"

namespace cb::test {

#define CB_BUILT(name, macro) \
    QString name() { return QStringLiteral(macro); }

#ifdef CB_MAIN_APP
CB_BUILT(mainAppProgram, CB_MAIN_APP)
#else
QString mainAppProgram() { return {}; }
#endif
#ifdef CB_TARGET_APP
CB_BUILT(targetAppProgram, CB_TARGET_APP)
#else
QString targetAppProgram() { return {}; }
#endif
#ifdef CB_OFFER_APP
CB_BUILT(offerAppProgram, CB_OFFER_APP)
#else
QString offerAppProgram() { return {}; }
#endif
#ifdef CB_BURST_OWNER
CB_BUILT(burstOwnerProgram, CB_BURST_OWNER)
#else
QString burstOwnerProgram() { return {}; }
#endif
#ifdef CB_WL_COPIER
CB_BUILT(wlCopierProgram, CB_WL_COPIER)
#else
QString wlCopierProgram() { return {}; }
#endif

} // namespace cb::test
