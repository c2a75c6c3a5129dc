#pragma once

#include <QString>

namespace sonorell {

// Where the soundboard shows the errors of its holders: snack bars and an error pop-up.
class ISoundboardMessages {
public:
    virtual ~ISoundboardMessages() = default;

    virtual void showSnackBar(const QString& text) = 0;
    virtual void showErrorDialog(const QString& title, const QString& text) = 0;
};

} // namespace sonorell
