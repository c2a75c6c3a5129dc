#pragma once

namespace sonorell {

// What a request to open an address or a file came to, as far as the program can know.
enum class UrlOpening {
    // Nothing on the system took it.
    refused,
    // A launcher took it that starts whether or not a program can open it (xdg-open on Linux,
    // which is what the desktop's opening runs there): the address may show, or nothing may.
    handedOn,
    // The program that shows it took it.
    opened,
};

} // namespace sonorell
