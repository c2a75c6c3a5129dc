#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class ISRSIH;

// Brings up the cloud services the program uses: the file store that receives log uploads.
class MyFirebaseCore {
public:
    // Points the log upload at the store named in the protected settings; with none named,
    // uploads are skipped with one log line each.
    static QCoro::Task<void> initApp(std::shared_ptr<ISRSIH> settings);
};

} // namespace sonorell
