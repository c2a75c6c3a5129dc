#pragma once

#include "platform/i_folder_picker.h"

#include <QStringList>

namespace sonorell::tests {

// Answers every folder picker at once with the folder it is given (none: cancelled); keeps the
// titles it was asked with.
class RecordingFolderPicker final : public IFolderPicker {
public:
    QCoro::Task<std::optional<QString>> pickFolder(QString title) override
    {
        titles << title;
        co_return answer;
    }

    std::optional<QString> answer;
    QStringList titles;
};

} // namespace sonorell::tests
