/*
 * Holds the language data as two constexpr arrays of string views: Latin entries with letters and
 * frequent words, Cyrillic entries with letters only. Each is handed out as a span. The arrays
 * have static storage and the views point at literals, so callers may keep both for the life of
 * the program. Entries run alphabetically by language. Letters are non-ASCII lower-case code
 * points, so text must be lower-cased before it is matched. Letter sets overlap: Croatian and
 * Slovenian list the same five letters in a different order, so only their word lists tell them
 * apart.
 */
#include "text/language_alphabets.h"

#include <array>

namespace marlune {
namespace {

// Standard orthographies, with the ordinal indicators where a language writes them
// as letters and the older cedilla forms of Romanian that legacy code pages carry;
// then some of the language's most frequent words.
constexpr std::array kLatin = {
    LanguageAlphabet{"Albanian", U"çë", U"dhe të në një për me që nga është si"},
    LanguageAlphabet{"Catalan", U"àçéèíïóòúü",
                     U"el la els les de del i que amb per un una és als no més"},
    LanguageAlphabet{"Croatian", U"čćđšž", U"i je u na se da za su od kao ili koji što"},
    LanguageAlphabet{"Czech", U"áčďéěíňóřšťúůýž",
                     U"a je se na v že to s z do pro jsou jako by ve ale nebo který"},
    LanguageAlphabet{"Danish", U"æøåéó",
                     U"og i at det er en til på af med for ikke den de som kan"},
    LanguageAlphabet{"Dutch", U"éëïóöüèáíúàçêĳ",
                     U"de het een en van in is dat op te voor niet met zijn die"},
    LanguageAlphabet{"Esperanto", U"ĉĝĥĵŝŭ", U"la kaj de en al estas ne por kun"},
    LanguageAlphabet{"Estonian", U"äöõüšž", U"ja on ei et see kui ka mis või kas oma"},
    LanguageAlphabet{"Finnish", U"äöåšž", U"ja on ei että se kun tai jos voi ovat olla tämä"},
    LanguageAlphabet{"French", U"àâæçéèêëîïôœùûüÿ",
                     U"le la les de des du et est un une que pour dans pas sur avec"},
    LanguageAlphabet{"Galician", U"áéíñóúüªº",
                     U"o a os as de do da e que en un unha non para con é tamén máis ou"},
    LanguageAlphabet{"German", U"äöüß",
                     U"der die das und ist nicht ein eine zu mit den von sie für auf werden"},
    LanguageAlphabet{"Hungarian", U"áéíóöőúüű", U"a az és hogy nem egy is meg van ha vagy csak"},
    LanguageAlphabet{"Icelandic", U"áðéíóúýþæö", U"og að er í á sem til við ekki með það"},
    LanguageAlphabet{"Irish", U"áéíóú", U"agus an na is ar le go ag"},
    LanguageAlphabet{"Italian", U"àèéìíîòóùú",
                     U"il la le di del e che è un una per non con sono gli della"},
    LanguageAlphabet{"Latvian", U"āčēģīķļņšūž", U"un ir ar par no uz lai kas vai tas ja"},
    LanguageAlphabet{"Lithuanian", U"ąčęėįšųūž", U"ir yra kad su iš į ar tai nėra kaip jei"},
    LanguageAlphabet{"Maltese", U"ċġħżàèìòù", U"u li il ta fil minn huwa"},
    LanguageAlphabet{"Norwegian", U"æøåéóòô", U"og i er det en til på av med for ikke som kan å"},
    LanguageAlphabet{"Polish", U"ąćęłńóśźż", U"i w się na nie z że do jest to jak po dla lub"},
    LanguageAlphabet{
        "Portuguese", U"áâãàçéêíóôõúüªº",
        U"o a os as de do da e que em um uma não para com é são mais pelo pela também está"},
    LanguageAlphabet{
        "Romanian", U"ăâîșțşţ",
        U"și şi în de la cu nu se că este un o pe pentru sau a al ale fost din care mai dar sunt"},
    LanguageAlphabet{"Slovak", U"áäčďéíĺľňóôŕšťúýž",
                     U"a je sa na v že to s z do pre sú ako by ale alebo ktorý"},
    LanguageAlphabet{"Slovenian", U"čšžćđ", U"in je v na se da za so ki ali pa tudi"},
    LanguageAlphabet{"Spanish", U"áéíñóúüªº",
                     U"el la los las de del y que en un una es no para con por"},
    LanguageAlphabet{"Swedish", U"åäöé", U"och i att det är en som på av för med inte till kan"},
    LanguageAlphabet{"Turkish", U"çğıöşüâîû", U"ve bir bu için ile de da değil olarak çok"},
    LanguageAlphabet{"Welsh", U"âêîôûŵŷáéíóúàèìòùäëïöüÿ", U"a y yr yn i o ar ei mae"},
};

// Cyrillic entries leave common_words empty. Their letter lists are whole alphabets, since no
// Cyrillic letter is ASCII. Belarusian, for instance, differs from Russian by having ў and і and
// lacking и, щ and ъ.
constexpr std::array kCyrillic = {
    LanguageAlphabet{"Belarusian", U"абвгдеёжзйклмнопрстуўфхцчшыьэюяі"},
    LanguageAlphabet{"Bulgarian", U"абвгдежзийклмнопрстуфхцчшщъьюя"},
    LanguageAlphabet{"Macedonian", U"абвгдѓежзѕијклљмнњопрстќуфхцчџш"},
    LanguageAlphabet{"Russian", U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
    LanguageAlphabet{"Serbian", U"абвгдђежзијклљмнњопрстћуфхцчџш"},
    LanguageAlphabet{"Ukrainian", U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя"},
};

}  // namespace

// Spans all 29 Latin entries.
std::span<const LanguageAlphabet> latin_alphabets() { return kLatin; }
// Spans all 6 Cyrillic entries.
std::span<const LanguageAlphabet> cyrillic_alphabets() { return kCyrillic; }

}  // namespace marlune
