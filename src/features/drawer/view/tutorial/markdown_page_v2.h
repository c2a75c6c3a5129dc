#pragma once

#include "features/drawer/view/tutorial/i_tutorial_viewer_factory.h"

#include <QList>
#include <QString>

namespace sonorell {

// One page of a tutorial document: its title (possibly empty) and its Markdown body.
struct MarkdownPageV2 {
    QString title;
    QString body;

    // The document cut at every "---"; on each trimmed piece the first "##" line becomes the
    // title and leaves the body. Empty pieces are pages too.
    static QList<MarkdownPageV2> split(const QString& document);

    // A piece of a page's body as it is shown: Markdown text, or the resource path of an image.
    struct Block {
        enum class Kind { text, image };
        Kind kind;
        QString content;
        bool operator==(const Block&) const = default;
    };
    // The body cut around its image references "![...](path)"; text between them that is empty
    // is left out.
    QList<Block> blocks() const;
    bool hasImages() const;

    bool operator==(const MarkdownPageV2&) const = default;
};

// The Qt resource of each tutorial's document.
QString tutorialAssetPath(TutorialType type);

} // namespace sonorell
