#pragma once

// Interface languages, in the order the language menu and the translation
// switch use them.
enum LANGUAGE_NUM {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_CHINESE = 1,
    LANGUAGE_GERMAN = 2,
};
