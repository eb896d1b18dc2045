// make-demo-world: writes an invented game world, the three database files,
// into a folder, for trying the programs out and for benchmarks.
//
//   make-demo-world FOLDER [--scale N]
//
// Every name in it is invented, except the club whose players Prepwell
// renames. The same arguments always give the same bytes: every choice comes
// from one generator with a fixed seed. The world is laid out as the programs
// expect the game's own: England's players from player record 349 on (the
// player lookup starts there), an Italian club with a short name at team
// record 565 and a spare Swedish record at 1056 (Prepwell's fixed places).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "gamedb.h"

namespace {

namespace fs = std::filesystem;
namespace team = gamedb::team_field;
namespace player = gamedb::player_field;
using gamedb::PlayerRecord;
using gamedb::TeamRecord;
using gamedb::TextField;

// Sizes of a world at scale 1.
constexpr int TeamRecordsPerScale = 1100;
constexpr int FirstFilePlayersPerScale = 3643;
constexpr int SecondFilePlayersPerScale = 1946;
constexpr int SpareRecordsPerScale = 8;
// Positions are 32-bit: the largest player file must stay below 2 GiB.
constexpr int MaxScale = 3000;

// The records that Prepwell writes at fixed places.
constexpr std::size_t ShortNameClearedIndex = 565;
constexpr std::size_t NewClubIndex = 1056;
// Pelorin looks England's players up from this record of pldata1.db1 on, so
// the records before it hold Scotland's top division.
constexpr int ScottishTopDivisionPlayers = 349;

constexpr int SmallestSquad = 15;
constexpr int LargestSquad = 30;

// The first bytes of every header the tool writes: files that begin otherwise
// are not a demo world's, and the tool never overwrites them.
constexpr std::string_view Signature = "Garvo demo world";

const char* const Usage =
    "usage: make-demo-world FOLDER [--scale N]\n"
    "  Writes an invented game world (tmdata.db1, pldata1.db1, pldata2.db1) into\n"
    "  FOLDER, creating it when missing. N, a whole number from 1 to 3000\n"
    "  (default 1), multiplies the number of teams and players.\n";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------
// Randomness: splitmix64, the same numbers on every platform and compiler.

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included.
  int Between(int lo, int hi) {
    const auto count = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % count);
  }
  std::uint8_t ByteBetween(int lo, int hi) { return static_cast<std::uint8_t>(Between(lo, hi)); }
  bool OneIn(int n) { return Between(1, n) == 1; }
  bool Percent(int p) { return Between(1, 100) <= p; }
  std::size_t Index(std::size_t count) { return static_cast<std::size_t>(Next() % count); }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Index(items.size())];
  }

 private:
  std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Texts. The tables below are written in UTF-8 and use Latin-1 letters only,
// which Windows-1252, the files' code page, holds at the same code points.

std::string Cp1252(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
    } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[++i]);
      out += static_cast<char>(((lead & 0x03u) << 6) | (next & 0x3Fu));
    } else {
      throw std::logic_error("a name outside Latin-1: " + std::string(utf8));
    }
  }
  return out;
}

using Words = std::vector<std::string>;

Words W(std::initializer_list<std::string_view> utf8) {
  Words words;
  for (std::string_view word : utf8) words.push_back(Cp1252(word));
  return words;
}

// Replaces every `marker` in `form` by `value`.
std::string Fill(std::string form, std::string_view marker, std::string_view value) {
  for (std::size_t at = form.find(marker); at != std::string::npos;
       at = form.find(marker, at + value.size())) {
    form.replace(at, marker.size(), value);
  }
  return form;
}

// The initials of the words of a name: "Kelby Park Rangers" gives "KPR".
std::string Initials(std::string_view name) {
  std::string initials;
  bool wordStart = true;
  for (char c : name) {
    if (wordStart && c != ' ') initials += c;
    wordStart = c == ' ';
  }
  return initials;
}

// "dd.mm.yyyy"
std::string BirthDate(int day, int month, int year) {
  auto twoDigits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return twoDigits(day) + "." + twoDigits(month) + "." + std::to_string(year);
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Stores the text as it stands, filled with `fill` to the field's width: for
// the fields that PutText would trim (a leading space, padding spaces).
template <std::size_t N>
void StoreRaw(gamedb::FixedRecord<N>& record, TextField field, std::string_view text,
              char fill = '\0') {
  for (std::size_t i = 0; i < field.width; ++i) {
    record.bytes[field.offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : fill);
  }
}

// The text, a NUL, then what an earlier, longer text left behind it.
template <std::size_t N>
void StoreWithLeftover(gamedb::FixedRecord<N>& record, TextField field, std::string_view text,
                       std::string_view leftover) {
  std::string raw(text);
  if (raw.size() + 1 + leftover.size() <= field.width) raw += '\0' + std::string(leftover);
  StoreRaw(record, field, raw);
}

void StoreWord(TeamRecord& record, std::size_t offset, std::uint16_t value) {
  record.SetByte(offset, static_cast<std::uint8_t>(value & 0xFFu));
  record.SetByte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

// ---------------------------------------------------------------------------
// The peoples: the names of their players, managers and towns.

struct Stock {
  Words firstNames;
  Words heads;  // last names are a head and a tail
  Words tails;
  Words rareSurnames;  // whole last names, a few only two letters long
  std::string surnamePrefix;
  int prefixOneIn = 0;
  Words townHeads;
  Words townTails;
};

std::map<std::string, Stock> Stocks() {
  std::map<std::string, Stock> s;
  s["England"] = {
      W({"Gary", "Lee", "Darren", "Stuart", "Craig", "Neil", "Paul", "Ian", "Mark", "Steve",
         "Dean", "Wayne", "Carl", "Jason", "Martin", "Graham", "Jamie", "Barry", "Kevin", "Tony",
         "Simon", "Nigel", "Robbie", "Danny", "Chris", "Andy", "Matt", "Phil", "Shaun", "Trevor"}),
      W({"Ash", "Brad", "Cald", "Dun", "Elm", "Fen", "Gar", "Hol", "Kes", "Lang", "Mor", "Pen",
         "Ral", "Stan", "Thorn", "Wex", "Whit", "Yar", "Brom", "Carr", "Dal", "Hart", "Lock",
         "Nor", "Ray", "Sed", "Tal", "Wal", "Shel", "Sher", "Barn", "Barr", "Bart", "Cole"}),
      W({"ford", "wick", "ley", "ton", "by", "more", "ham", "well", "ridge", "croft", "den",
         "field", "worth", "stead", "cott", "sley", "ing", "er", "son", "wood"}),
      W({"Ng", "Fry", "Lax"}),
      "",
      0,
      W({"Ash", "Brack", "Cal", "Dun", "Elm", "Fen", "Gran", "Hol", "Kes", "Lang", "Mar",
         "Pen", "Ral", "Stan", "Thorn", "Wex", "Whit", "Yar", "Brom", "Carr", "Dal", "Hart",
         "Lock", "Sed", "Tal", "Bex", "Cray", "Dor", "Ebb", "Gil", "Hen", "Kel", "Lud", "Mel",
         "Pol", "Quen", "Rud", "Sal", "Tud", "Ver", "Wel", "Yel"}),
      W({"bury", "ford", "ham", "wick", "ton", "field", "mouth", "borough", "stead", "ley",
         "minster", "bridge", "chester", "dale", "pool", "by", "well", "port"})};
  s["Scotland"] = {
      W({"Ally", "Gordon", "Ross", "Derek", "Kenny", "Colin", "Alan", "Stuart", "Craig", "Iain",
         "Murdo", "Hamish", "Fraser", "Euan", "Duncan", "Callum", "Angus", "Gregor", "Jim", "Tam",
         "Willie", "Brian", "Scott"}),
      W({"Aird", "Bal", "Craw", "Dal", "Drum", "Fin", "Gil", "Kin", "Lind", "Mur", "Ren",
         "Strach", "Tor", "Gow", "Mon", "Kerr", "Dow", "Lach"}),
      W({"ie", "an", "ock", "ay", "ell", "ison", "ar", "ter", "ney", "lie", "and", "ough"}),
      W({"Rae", "Orr", "Hay"}),
      "Mc",
      3,
      W({"Kil", "Auch", "Bal", "Dun", "Inver", "Glen", "Kirk", "Strath", "Craig", "Ard",
         "Loch", "Fal", "Tor", "Carn", "Mon", "Bran", "Cul"}),
      W({"bride", "leven", "dee", "muir", "brae", "side", "lin", "ross", "haven", "burn",
         "field", "more", "tarvit", "och"})};
  s["Wales"] = {
      W({"Gareth", "Rhys", "Dai", "Iwan", "Emlyn", "Gethin", "Huw", "Aled", "Owain", "Dafydd",
         "Glyn", "Ieuan", "Bryn"}),
      W({"Llew", "Prydd", "Gwil", "Mered", "Ow", "Bev", "Tref", "Cad", "Rhyd", "Maes", "Eval"}),
      W({"ellyn", "ydd", "an", "ower", "ith", "wen", "ins", "ey", "ar"}),
      W({"Ap"}),
      "",
      0,
      W({"Aber", "Llan", "Pont", "Caer", "Pen", "Tre", "Bryn", "Cwm", "Glyn", "Nant", "Rhos"}),
      W({"fach", "wen", "dare", "fawr", "ydd", "wyn", "goch", "tyn", "garth", "mawr", "eli"})};
  s["Republic of Ireland"] = {
      W({"Seamus", "Niall", "Declan", "Padraig", "Ciaran", "Eoin", "Cormac", "Fergal", "Liam",
         "Ronan", "Dermot", "Kieran", "Brendan", "Conor"}),
      W({"Dwy", "Carr", "Mull", "Kenn", "Brenn", "Fla", "Gall", "Hann", "Lyn", "Moyn", "Tier"}),
      W({"an", "ey", "ane", "ahy", "igan", "ell", "ogue", "in", "ery"}),
      W({"Ó Sé"}),
      "O'",
      3,
      W({"Bally", "Kil", "Carrig", "Clon", "Rath", "Drum", "Ennis", "Tulla", "Castle", "Lis",
         "Dun", "Glen"}),
      W({"ross", "beg", "kerry", "managh", "gar", "doon", "owen", "anna", "cool", "meen",
         "more", "lough"})};
  s["Northern Ireland"] = s["Republic of Ireland"];
  s["Northern Ireland"].surnamePrefix = "Mc";
  s["Spain"] = {
      W({"Javier", "José", "Iñaki", "Rubén", "Sergio", "Álvaro", "Raúl", "Andrés", "Íñigo",
         "Julián", "Óscar", "Ramón", "Joaquín", "Fernando", "Miguel", "Jesús", "Adrián",
         "Martín", "Dani", "Pablo"}),
      W({"Alba", "Bel", "Cas", "Dur", "Esc", "Fer", "Gal", "Iba", "Lor", "Mar", "Nav", "Olm",
         "Pas", "Quin", "Ros", "Sal", "Tor", "Val", "Zar", "Ar"}),
      W({"ández", "ero", "illo", "uña", "ado", "ejo", "ón", "iz", "eda", "ares", "ello",
         "anza", "oya", "ín"}),
      W({"Gil", "Paz", "Ríos"}),
      "",
      0,
      W({"Val", "Mon", "Alcal", "Vill", "Torre", "San", "Cor", "Ben", "Mur", "Pal", "Lar",
         "Cal", "Olm", "Sig", "Aran"}),
      W({"deñas", "tejo", "moral", "ueña", "cázar", "ilo", "iña", "bra", "uela", "oso", "tejar",
         "dría"})};
  s["Italy"] = {
      W({"Marco", "Luca", "Niccolò", "Andrea", "Alessandro", "Davide", "Stefano", "Paolo",
         "Roberto", "Fabio", "Simone", "Gianluca", "Massimo", "Enrico", "Matteo", "Giacomo",
         "Daniele", "Filippo", "Lorenzo", "Michele"}),
      W({"Bel", "Cap", "Dal", "Fer", "Gal", "Lom", "Mar", "Nar", "Pes", "Ros", "Sab", "Tor",
         "Ven", "Zan", "Cor", "Bru", "Gris", "Mor"}),
      W({"etti", "ini", "ucci", "one", "ato", "elli", "oni", "aro", "esi", "ardo", "ò", "ieri"}),
      W({"Re", "Dà"}),
      "",
      0,
      W({"Val", "Mon", "Castel", "Borgo", "Villa", "Porto", "Rocca", "Pieve", "Colle", "Fonte",
         "Serra", "Lago"}),
      W({"mora", "tana", "rino", "lese", "dona", "basso", "vecchio", "fiore", "verde", "chiara",
         "nera", "salvo"})};
  s["Sweden"] = {
      W({"Anders", "Björn", "Jörgen", "Måns", "Per", "Ola", "Håkan", "Lars", "Mikael", "Stefan",
         "Tomas", "Johan", "Magnus", "Niklas", "Patrik", "Göran", "Kjell", "Ulf", "Roger",
         "Jonas"}),
      W({"Berg", "Lind", "Sjö", "Ek", "Holm", "Dahl", "Ström", "Lund", "Ny", "Ås", "Sand",
         "Björk", "Fors", "Hed", "Vik", "Öst", "Alm", "Fager"}),
      W({"gren", "qvist", "berg", "ström", "lund", "man", "én", "hage", "dal", "stedt", "ling",
         "sson", "blad"}),
      W({"Ek", "Ås", "Öh"}),
      "",
      0,
      W({"Kvarn", "Sjö", "Ny", "Ös", "Lill", "Stor", "Väst", "Ham", "Berg", "Björk", "Alm",
         "Tå", "Mo", "Fal"}),
      W({"by", "hamn", "sund", "vik", "torp", "ås", "dal", "holm", "berga", "fors", "stad",
         "ryd"})};
  s["Germany"] = {
      W({"Jürgen", "Uwe", "Stefan", "Jörg", "Matthias", "Thomas", "Michael", "Ralf", "Dirk",
         "Holger", "Bernd", "Frank", "Torsten", "Sven", "Jens", "Markus", "Günter", "Andreas",
         "Rüdiger", "Karl-Heinz"}),
      W({"Brenn", "Feld", "Gross", "Hart", "Kessel", "Lang", "Mühl", "Roth", "Schön", "Stein",
         "Wald", "Zimm", "Bauer", "Eich", "Kling", "Vogt", "Wend"}),
      W({"mann", "er", "inger", "berg", "hofer", "ke", "ler", "bach", "stätter", "hardt",
         "meier", "ing", "beck"}),
      W({"Ax", "Ude"}),
      "",
      0,
      W({"Alt", "Neu", "Ober", "Unter", "Rosen", "Linden", "Eichen", "Hohen", "Stein", "Wald",
         "Kirch", "Mühl", "Fried", "Lau"}),
      W({"heim", "hausen", "dorf", "burg", "bach", "stadt", "feld", "au", "brück", "weiler",
         "ingen", "tal"})};
  s["France"] = {
      W({"Thierry", "Frédéric", "Jérôme", "Stéphane", "Hervé", "Laurent", "Olivier",
         "Sébastien", "Patrice", "Cédric", "Benoît", "Grégory", "Lionel", "Éric", "Jean-Luc",
         "Franck", "Yannick", "Rémi", "Gaël", "Loïc"}),
      W({"Bel", "Cham", "Dela", "Dur", "Fon", "Gar", "Lam", "Mor", "Per", "Ros", "Val", "Ver",
         "Bou", "Char", "Mal", "Roch"}),
      W({"ier", "ot", "eau", "ard", "in", "ès", "ène", "ault", "elle", "and", "euil", "ère",
         "on"}),
      W({"Roy", "Dû"}),
      "",
      0,
      W({"Mont", "Belle", "Ville", "Beau", "Roche", "Font", "Char", "Lan", "Pont", "Cler",
         "Neuf", "Sar"}),
      W({"ville", "court", "fort", "lieu", "bourg", "ac", "ès", "eau", "ières", "neuve", "mesnil",
         "vaux"})};
  s["Netherlands"] = {
      W({"Jeroen", "Pim", "Joost", "Sjaak", "Wim", "Bert", "Erwin", "Ruud", "Marco", "Dennis",
         "Arjen", "Ronald", "Frank", "Edwin", "Gert-Jan", "Sander", "Bas", "Koen", "Niels",
         "Rinus"}),
      W({"Bos", "Dijk", "Hoek", "Kamp", "Meer", "Veld", "Brink", "Berg", "Wijn", "Hout",
         "Steen", "Molen", "Kort"}),
      W({"stra", "man", "hof", "ink", "huis", "ers", "sma", "enga", "kamp", "ma", "veld"}),
      W({"Ho", "Ouwe"}),
      "van ",
      5,
      W({"Lind", "Zwa", "Hoog", "Ooster", "Wester", "Noord", "Zuid", "Veen", "Harl", "Beek",
         "Maas", "Rijn", "Stee"}),
      W({"hoven", "dam", "wijk", "horst", "meer", "dijk", "broek", "zijl", "loo", "kerk",
         "sum"})};
  s["Portugal"] = {
      W({"João", "Luís", "Rui", "Nuno", "Sérgio", "Vítor", "Paulo", "Jorge", "Hélder",
         "Fernando", "António", "Pedro", "Ricardo", "Tiago", "Hugo", "Márcio", "Bruno", "Zé"}),
      W({"Alv", "Barr", "Carv", "Fons", "Gom", "Mour", "Pinh", "Sous", "Tav", "Vasc", "Mach",
         "Rib", "Teix", "Lour"}),
      W({"eira", "ão", "ães", "inho", "ado", "elo", "ote", "oso", "ares", "ela", "im"}),
      W({"Sá", "Luz"}),
      "",
      0,
      W({"Alcob", "Torr", "Olh", "Val", "Mir", "Font", "Cov", "Est", "Pen", "Ferr", "Ab",
         "Sant"}),
      W({"ança", "ães", "ela", "ado", "ouro", "inhas", "oso", "eira", "aça", "ém", "alva"})};
  s["Norway"] = {
      W({"Øyvind", "Ståle", "Tor", "Rune", "Kjetil", "Åge", "Egil", "Lars", "Erik", "Bjørn",
         "Trond", "Geir", "Frode", "Terje", "Odd", "Jan-Ove", "Morten", "Vegard"}),
      W({"Aas", "Berg", "Fjell", "Haug", "Lie", "Moe", "Nord", "Solh", "Strand", "Vik", "Øde",
         "Bak", "Bre", "Hol", "Skog"}),
      W({"stad", "heim", "ås", "rud", "vik", "land", "sæter", "bø", "nes", "li", "gard", "en"}),
      W({"Bø", "Aa"}),
      "",
      0,
      W({"Fjell", "Ny", "Sand", "Bjørk", "Vest", "Øster", "Hol", "Skog", "Lille", "Stor", "Rød",
         "Gjø"}),
      W({"vik", "dal", "øy", "heim", "sund", "nes", "fjord", "havn", "bu", "rud", "moen"})};
  s["Denmark"] = {
      W({"Søren", "Jesper", "Bjarne", "Mikkel", "Jørn", "Henrik", "Lars", "Morten", "Kasper",
         "Thomas", "Flemming", "Brian", "Allan", "Per", "Kim", "Jakob", "Rasmus", "Nicklas"}),
      W({"Bø", "Dal", "Fred", "Hjort", "Kjær", "Lar", "Møl", "Niel", "Rasm", "Søn", "Thor",
         "Vest", "Holm", "Skov", "Lund"}),
      W({"gaard", "sen", "holm", "bæk", "strup", "lund", "rup", "by", "høj", "ager", "berg"}),
      W({"Bo", "Krag"}),
      "",
      0,
      W({"Ros", "Hjør", "Skov", "Hol", "Sø", "Vest", "Nør", "Bred", "Ring", "Lyng", "Næs",
         "Brøn"}),
      W({"by", "rup", "løse", "sted", "bæk", "borg", "høj", "ager", "lev", "bro", "sø"})};
  s["Belgium"] = {
      W({"Marc", "Luc", "Wim", "Gert", "Jean-Pierre", "Philippe", "Dirk", "Erwin", "Koen",
         "Stijn", "Geert", "Pascal", "Johan", "Frédéric", "Olivier", "Kristof", "Bart"}),
      W({"Verh", "Goos", "Peet", "Mert", "Claer", "Dewa", "Lamb", "Meul", "Stev", "Tiel",
         "Jans", "Broek"}),
      W({"ens", "aert", "eel", "ier", "ermans", "ey", "ynck", "ot", "ette", "é"}),
      W({"Ooms", "Piq"}),
      "Van ",
      5,
      W({"Wes", "Oost", "Lier", "Her", "Mol", "Zel", "Beau", "Mar", "Dil", "Ton", "Ware",
         "Hoog"}),
      W({"elgem", "kerke", "sele", "ingen", "dael", "mont", "ville", "hout", "zele", "beek",
         "sart"})};
  // Peoples of the nations that Pelorin does not list: only their clubs'
  // managers and towns are needed.
  s["Greece"] = {W({"Giorgos", "Nikos", "Kostas", "Dimitris", "Vasilis", "Stelios"}),
                 W({"Papa", "Kara", "Stav", "Niko", "Geor", "Lamb"}),
                 W({"dopoulos", "kis", "ridis", "akos", "idis", "elis"}),
                 {}, "", 0,
                 W({"Kala", "Nea", "Ano", "Kato", "Palio", "Agia", "Mega", "Lefko", "Kry",
                    "Pyr"}),
                 W({"mata", "polis", "chori", "kastro", "limani", "vrisi", "thea", "gos", "ni",
                    "lada"})};
  s["Turkey"] = {W({"Mehmet", "Ahmet", "Hakan", "Emre", "Serkan", "Tolga"}),
                 W({"Kara", "Ak", "Demir", "Kaya", "Öz", "Çel", "Yal", "Tor"}),
                 W({"soy", "can", "ay", "er", "tepe", "kan"}),
                 {}, "", 0,
                 W({"Kara", "Ak", "Eski", "Yeni", "Çam", "Göl", "Kum", "Bur", "Ala", "Sar"}),
                 W({"su", "köy", "tepe", "dere", "kale", "lar", "ova", "bük", "hisar", "pazar"})};
  s["Poland"] = {W({"Piotr", "Tomasz", "Marek", "Jacek", "Krzysztof", "Andrzej"}),
                 W({"Kowal", "Nowa", "Wisz", "Zielin", "Kamin", "Grab", "Sobol", "Jaw"}),
                 W({"ski", "czyk", "ak", "ewicz", "iak", "ek"}),
                 {}, "", 0,
                 W({"Biel", "Gor", "Kros", "Lub", "Przem", "Raci", "Sied", "Tar", "Wol", "Zam"}),
                 W({"owo", "ice", "ów", "sko", "no", "ewo", "in", "ka", "niki", "ogard"})};
  s["Czech Republic"] = {W({"Pavel", "Jan", "Petr", "Martin", "Radek", "Karel"}),
                         W({"Nov", "Dvor", "Svob", "Proch", "Hor", "Pol", "Ben", "Vesel"}),
                         W({"ák", "ec", "ý", "ka", "ánek", "ík"}),
                         {}, "", 0,
                         W({"Hrad", "Kost", "Lit", "Most", "Pís", "Pri", "Slav", "Tur", "Vys",
                            "Zlat"}),
                         W({"ov", "ín", "ice", "any", "ec", "ná", "ava", "ky", "nov", "ek"})};
  s["Croatia"] = {W({"Ivan", "Marko", "Ante", "Josip", "Dario", "Goran"}),
                  W({"Kov", "Bab", "Mar", "Petr", "Jur", "Horv", "Knez", "Vuk"}),
                  W({"ic", "ovic", "anic", "ek", "ac"}),
                  {}, "", 0,
                  W({"Vel", "Slav", "Kar", "Dar", "Pag", "Bjel", "Vin", "Zad", "Sin", "Rab"}),
                  W({"ovac", "ica", "ina", "ar", "ec", "jan", "ograd", "ovo", "uje", "ane"})};
  s["Hungary"] = {W({"László", "Zoltán", "Gábor", "István", "Attila", "Tibor"}),
                  W({"Kov", "Szab", "Nagy", "Fark", "Bal", "Mol", "Hor", "Vár"}),
                  W({"ács", "ó", "ai", "os", "ár", "ényi"}),
                  {}, "", 0,
                  W({"Kis", "Nagy", "Szent", "Tisza", "Bala", "Duna", "Fehér", "Hód", "Sár",
                     "Pusz"}),
                  W({"vár", "falva", "halom", "háza", "egyháza", "kert", "völgy", "szeg", "hida",
                     "tó"})};
  s["Romania"] = {W({"Ion", "Gheorghe", "Florin", "Dorin", "Marius", "Adrian"}),
                  W({"Pop", "Ion", "Dumitr", "Stoi", "Con", "Radu", "Mar", "Nic"}),
                  W({"escu", "ovici", "eanu", "ache", "ea", "an"}),
                  {}, "", 0,
                  W({"Brad", "Bistr", "Med", "Dej", "Turd", "Sigh", "Vas", "Lug", "Cîmp", "Tîr"}),
                  W({"eni", "ova", "ani", "ul", "ata", "oi", "iu", "eti", "ina", "ad"})};
  s["Russia"] = {W({"Sergei", "Andrei", "Dmitri", "Igor", "Oleg", "Viktor"}),
                 W({"Ivan", "Petr", "Smirn", "Kuzn", "Volk", "Sokol", "Mor", "Bel"}),
                 W({"ov", "ev", "in", "sky", "enko", "ovich"}),
                 {}, "", 0,
                 W({"Novo", "Staro", "Kras", "Belo", "Yar", "Kam", "Zel", "Ust", "Tver", "Lip"}),
                 W({"gorsk", "grad", "dar", "yarsk", "sk", "ovo", "insk", "ozero", "ka", "ets"})};
  s["Finland"] = {W({"Jari", "Mika", "Petri", "Juha", "Teemu", "Antti"}),
                  W({"Virt", "Korh", "Niem", "Mäk", "Hein", "Lait", "Jär", "Salo"}),
                  W({"anen", "onen", "inen", "ela", "ala", "maa"}),
                  {}, "", 0,
                  W({"Järv", "Kuus", "Lahd", "Mänt", "Pori", "Savo", "Ylä", "Kerä", "Oulu",
                     "Vaa"}),
                  W({"enpää", "ikoski", "ela", "niemi", "salo", "linna", "järvi", "vaara", "lahti",
                     "mäki"})};
  s["Iceland"] = {W({"Gunnar", "Sigurður", "Þórður", "Einar", "Arnar", "Helgi"}),
                  W({"Jón", "Sigurð", "Gunnar", "Ólaf", "Magnús", "Einar", "Helg", "Þór"}),
                  W({"sson", "son", "dal"}),
                  {}, "", 0,
                  W({"Hafnar", "Reykja", "Akra", "Kefla", "Selfo", "Grinda", "Borgar", "Dal",
                     "Ísa", "Sey"}),
                  W({"fjörður", "vík", "nes", "vogur", "höfn", "ós", "eyri", "holt", "fell",
                     "bær"})};
  return s;
}

// ---------------------------------------------------------------------------
// The nations of the world and how their clubs are named.

struct ClubForm {
  std::string team;     // "%T" the town, "%C" a three-letter code
  std::string shorter;  // a shorter name the club goes by; "%I" its initials; "" none
};

struct Division {
  std::string code;
  int clubs;  // at scale 1
  bool grows = true;  // with the scale
};

struct Nation {
  std::string name;
  std::string people;  // whose names its people and towns have
  std::uint8_t countryFlag = 0;  // 1: a country that Pelorin lists
  int playerFile = 0;  // where its clubs' players are: 1, 2, or 0 for none
  // Pelorin compares the club's nation over up to 6 characters; the two
  // five-letter names carry the space it compares as their sixth.
  bool nationSpacePadded = false;
  std::vector<ClubForm> clubForms;
  Words stadiums;  // "%T" the town, "%P" a person's last name
  std::vector<Division> divisions;
  Words foreigners;  // nationalities of its clubs' players from abroad
  int leadingSpaceClub = -1;  // the club whose short name begins with a space
  int paddedClub = -1;  // the club whose short name is padded with spaces
};

std::vector<ClubForm> Forms(std::initializer_list<std::pair<std::string_view, std::string_view>>
                                forms) {
  std::vector<ClubForm> out;
  for (const auto& [teamForm, shorter] : forms) out.push_back({Cp1252(teamForm), Cp1252(shorter)});
  return out;
}

std::vector<Nation> Nations() {
  const Words british = W({"Scotland", "Scotland", "Wales", "Wales", "Republic of Ireland",
                           "Northern Ireland", "Norway", "Netherlands", "Denmark", "France",
                           "Sweden", "Italy", "Germany"});
  std::vector<Nation> n;
  n.push_back({"Austria", "Germany", 2, 0, false, Forms({{"SV %T", ""}, {"SK %T", ""},
                                                          {"FC %T", ""}, {"ASK %T", ""}}),
               W({"%T Stadion", "Sportplatz %T"}), {}, {}});
  n.push_back({"Belgium", "Belgium", 1, 2, false,
               Forms({{"KV %T", ""}, {"Royal %T", "R. %T"}, {"KSV %T", ""}, {"Sporting %T", ""},
                      {"FC %T", ""}, {"%C %T", ""}}),
               W({"Stade %P", "%Pstadion", "Stade Communal de %T"}), {{"BEL1", 5}},
               W({"Netherlands", "France", "Germany", "Denmark"})});
  n.push_back({"Croatia", "Croatia", 2, 0, false, Forms({{"NK %T", ""}, {"HNK %T", ""}}),
               W({"Stadion %T", "Gradski stadion %T"}), {}, {}});
  n.push_back({"Czech Republic", "Czech Republic", 2, 0, false,
               Forms({{"FK %T", ""}, {"SK %T", ""}, {"Slavoj %T", ""}}),
               W({"Stadion %T", "Stadion %P"}), {}, {}});
  n.push_back({"Denmark", "Denmark", 1, 2, false,
               Forms({{"%T BK", ""}, {"%T IF", ""}, {"%T FC", ""}, {"%C %T", ""}}),
               W({"%T Stadion", "%P Park"}), {{"DAN1", 5}},
               W({"Sweden", "Norway", "Germany", "England"})});
  n.push_back({"England", "England", 1, 1, false,
               Forms({{"%T Town", ""}, {"%T United", ""}, {"%T Rovers", ""}, {"%T Athletic", ""},
                      {"%T City", ""}, {"%T Albion", ""}, {"%T Wanderers", ""},
                      {"%T Park Rangers", "%I"}, {"%T Borough", ""}, {"%T County", ""}}),
               W({"%T Park", "%P Road", "%P Lane", "The %P Ground", "%T Stadium"}),
               {{"EPR", 20}, {"ED1", 24}, {"ED2", 24}, {"ED3", 24}, {"ENL", 20}}, british, 4});
  n.push_back({"Finland", "Finland", 2, 0, false, Forms({{"%T Pallo", ""}, {"FC %T", ""}}),
               W({"%T Stadion", "%Tn keskuskenttä"}), {}, {}});
  n.push_back({"France", "France", 1, 2, false,
               Forms({{"FC %T", ""}, {"AS %T", ""}, {"Olympique %T", "O. %T"}, {"Stade %T", ""},
                      {"RC %T", ""}, {"SC %T", ""}, {"US %T", ""}}),
               W({"Stade %P", "Stade Municipal de %T", "Parc des Sports de %T"}),
               {{"FRA1", 10}}, W({"Belgium", "Portugal", "Italy", "Spain"})});
  n.push_back({"Germany", "Germany", 1, 2, false,
               Forms({{"FC %T", ""}, {"SV %T", ""}, {"VfB %T", ""}, {"TSV %T", ""},
                      {"1. FC %T", ""}, {"Borussia %T", "B. %T"}, {"Eintracht %T", ""},
                      {"Fortuna %T", ""}, {"SpVgg %T", ""}, {"%C %T", ""}}),
               W({"%Ter Stadion", "Waldstadion %T", "%P-Stadion", "Sportpark %T"}),
               {{"GER1", 10}}, W({"Denmark", "Netherlands", "Norway", "Sweden"})});
  n.push_back({"Greece", "Greece", 2, 0, false, Forms({{"AO %T", ""}, {"PAE %T", ""},
                                                        {"Asteras %T", ""}}),
               W({"Stadio %T", "Dimotiko Stadio %T"}), {}, {}});
  n.push_back({"Hungary", "Hungary", 2, 0, false, Forms({{"%T FC", ""}, {"%T SE", ""},
                                                          {"%T TE", ""}}),
               W({"%T Stadion", "%P Stadion"}), {}, {}});
  n.push_back({"Iceland", "Iceland", 255, 0, false, Forms({{"UMF %T", ""}, {"KF %T", ""}}),
               W({"%Tvöllur", "%T völlur"}), {}, {}});
  n.push_back({"Italy", "Italy", 1, 2, true,
               Forms({{"AC %T", ""}, {"US %T", ""}, {"%T Calcio", ""}, {"AS %T", ""},
                      {"FC %T", ""}, {"SS %T", ""}, {"Unione Sportiva %T", "U.S. %T"}}),
               W({"Stadio %P", "Stadio Comunale di %T", "Stadio %T"}),
               {{"ITA1", 10}, {"ITB", 6}}, W({"France", "Germany", "Netherlands", "Portugal"}),
               -1, 3});
  n.push_back({"Netherlands", "Netherlands", 1, 2, false,
               Forms({{"FC %T", ""}, {"SC %T", ""}, {"VV %T", ""}, {"%C %T", ""}}),
               W({"Sportpark %P", "Stadion %T", "De %P"}), {{"NED1", 8}},
               W({"Belgium", "Denmark", "Germany", "England"})});
  n.push_back({"Northern Ireland", "Northern Ireland", 2, 0, false,
               Forms({{"%T FC", ""}, {"%T United", ""}, {"%T Athletic", ""}}),
               W({"%T Park", "%P Showgrounds"}), {}, {}});
  n.push_back({"Norway", "Norway", 1, 2, false,
               Forms({{"%T IL", ""}, {"%T FK", ""}, {"SK %T", ""}, {"IK %T", ""}, {"%T BK", ""},
                      {"%C %T", ""}}),
               W({"%T Stadion", "%Pbanen"}), {{"NOR1", 6}},
               W({"Sweden", "Denmark", "Scotland", "England"})});
  n.push_back({"Poland", "Poland", 2, 0, false,
               Forms({{"KS %T", ""}, {"Polonia %T", ""}, {"Stal %T", ""}}),
               W({"Stadion Miejski %T", "Stadion %P"}), {}, {}});
  n.push_back({"Portugal", "Portugal", 1, 2, false,
               Forms({{"Sporting de %T", "Sp. %T"}, {"FC %T", ""}, {"SC %T", ""},
                      {"Académico de %T", "Académico %T"}, {"União de %T", "União %T"},
                      {"CD %T", ""}, {"GD %T", ""}}),
               W({"Estádio %P", "Estádio Municipal de %T"}), {{"POR1", 6}},
               W({"Spain", "France", "Italy"})});
  n.push_back({"Republic of Ireland", "Republic of Ireland", 2, 0, false,
               Forms({{"%T Rovers", ""}, {"%T United", ""}, {"%T Harps", ""}, {"%T Town", ""}}),
               W({"%T Park", "%P Park"}), {}, {}});
  n.push_back({"Romania", "Romania", 2, 0, false,
               Forms({{"FC %T", ""}, {"CS %T", ""}, {"Unirea %T", ""}}),
               W({"Stadionul %T", "Stadionul %P"}), {}, {}});
  n.push_back({"Russia", "Russia", 2, 0, false,
               Forms({{"FK %T", ""}, {"Torpedo %T", ""}, {"Dinamo %T", ""}}),
               W({"Tsentralny Stadion %T", "Stadion %P"}), {}, {}});
  n.push_back({"Scotland", "Scotland", 1, 1, false,
               Forms({{"%T Thistle", ""}, {"%T Athletic", ""}, {"%T Rovers", ""},
                      {"%T United", ""}, {"%T Albion", ""}, {"%T Academicals", ""},
                      {"%T Caledonian", ""}, {"%T Star", ""}}),
               W({"%T Park", "%P Park", "%P Road"}),
               {{"SPR", 14, false}, {"SD1", 12}, {"SD2", 14}},
               W({"England", "England", "Republic of Ireland", "Northern Ireland", "Wales",
                  "Norway", "Denmark", "Netherlands"}),
               -1, 6});
  n.push_back({"Spain", "Spain", 1, 2, true,
               Forms({{"Real %T", "R. %T"}, {"CD %T", ""}, {"%T CF", ""},
                      {"Atlético %T", "Atl. %T"}, {"UD %T", ""}, {"Racing de %T", "Racing %T"},
                      {"SD %T", ""}}),
               W({"Estadio %P", "Estadio Municipal de %T", "Campo de %P", "Nuevo Estadio %T"}),
               {{"ESP1", 10}, {"ESP2", 6}}, W({"Portugal", "Italy", "France", "Netherlands"}),
               2});
  n.push_back({"Sweden", "Sweden", 1, 2, false,
               Forms({{"%T IF", ""}, {"%T BK", ""}, {"%T FF", ""}, {"IFK %T", ""},
                      {"%T IS", ""}, {"%C %T", ""}}),
               W({"%T IP", "%Tvallen", "%T Arena"}), {{"SWE1", 12}},
               W({"Norway", "Denmark", "Finland", "Iceland"})});
  n.push_back({"Turkey", "Turkey", 2, 0, false,
               Forms({{"%Tspor", ""}, {"%T FK", ""}, {"%T Belediyespor", ""}}),
               W({"%T Stadyumu", "%P Stadyumu"}), {}, {}});
  n.push_back({"Wales", "Wales", 0, 0, false,
               Forms({{"%T Town", ""}, {"%T United", ""}, {"%T Athletic", ""}}),
               W({"%T Park", "Parc %T"}), {}, {}});
  return n;
}

// ---------------------------------------------------------------------------
// Codes that Pelorin's team view decodes, and some that it does not.

const Words& Formations() {
  static const Words formations = {"4-4-2", "4-4-2", "4-4-2", "4-3-3", "3-5-2", "5-3-2",
                                   "4-5-1", "4-2-4", "5-4-1", "3-4-3"};
  return formations;
}

struct Codes {
  Words styles = {"PASS", "PASS", "DRCT", "DRCT", "LONG"};
  Words otherStyles = {"COUNTER", "MIXD", "ATTK"};
  Words colours = {"GRN", "CYA", "WIN", "LWIN", "RED", "BLA", "BLU", "WHI",
                   "YEL", "ORA", "DBL", "DGRN", "GRY", "LGRY", "RED", "WHI", "BLU"};
  Words otherColours = {"PUR", "PNK", "MAR", "SKY", "BLK"};
  Words sponsors = {"Norlex", "Vantor", "Kelmar", "Brixo", "Tandem", "Orvik", "Soltra",
                    "Quenby", "Maxair", "Dunlo", "Fiorel", "Tekra"};
  Words sponsorKinds = {" Oil", " Bank", " Motors", " Brew", " Foods", "", " Tel", " Air"};
  Words leftovers = {"ers", "ted", "ity", "wn", "ic", "ano", "ense", "land", "nd"};
};

// ---------------------------------------------------------------------------
// The world.

enum class Role { Keeper, Defender, Midfielder, Forward };

struct Club {
  TeamRecord record;
  std::string clubText;  // what its players' Club field holds; may end in spaces
  const Nation* nation = nullptr;
  int divisionRank = 0;  // 0 for the top division
  int squad = 0;
  std::optional<std::size_t> fixedIndex;  // a record at a fixed place in the file
  bool renamedByPrepwell = false;  // its players' Club is miscapitalised
};

struct World {
  std::vector<TeamRecord> teams;
  std::vector<PlayerRecord> firstFile;
  std::vector<PlayerRecord> secondFile;
};

class WorldMaker {
 public:
  explicit WorldMaker(int scale) : scale_(scale) {}

  World Make() {
    ReserveNames();
    MakeTeams();
    World world;
    MakePlayers(world);
    world.teams = TeamFile();
    return world;
  }

 private:
  enum class ShortKind { Blank, Prefix, Shorter, Code, LeadingSpace, Padded };

  const int scale_;
  Random random_{0x47617276'6F446D6Fu};
  const std::map<std::string, Stock> stocks_ = Stocks();
  const std::vector<Nation> nations_ = Nations();
  const Codes codes_;
  // Towns are unique and none begins with another, so that a name a list
  // shows finds its own team and lists its own players.
  std::set<std::string> towns_;
  std::set<std::string> usedCodes_;
  std::set<std::string> reservedCodes_;
  // Per nation in table order: its own record, then its clubs.
  std::vector<std::vector<Club>> blocks_;
  std::vector<Club> spares_;

  const Stock& StockOf(const std::string& people) const { return stocks_.at(people); }

  void ReserveNames() {
    for (const Nation& nation : nations_) {
      towns_.insert(nation.name);
      for (const ClubForm& form : nation.clubForms) {
        if (form.team.front() != '%') reservedCodes_.insert(form.team.substr(0, 3));
      }
    }
    for (const char* name : {"Valmora", "Norrkoping", "Orgryte", "Spare Club"}) {
      towns_.insert(name);
    }
  }

  bool PrefixFree(const std::string& town) const {
    const auto next = towns_.lower_bound(town);
    if (next != towns_.end() && std::string_view(*next).starts_with(town)) return false;
    for (std::size_t n = 1; n < town.size(); ++n) {
      if (towns_.count(town.substr(0, n)) != 0) return false;
    }
    return true;
  }

  std::string NewTown(const Stock& stock) {
    const Words& heads = stock.townHeads;
    const Words& tails = stock.townTails;
    for (int attempt = 0; attempt < 60; ++attempt) {
      std::string town = random_.Pick(heads) + random_.Pick(tails);
      if (PrefixFree(town)) {
        towns_.insert(town);
        return town;
      }
    }
    // Past the stock of names (large scales): number the towns.
    const std::string base = random_.Pick(heads) + random_.Pick(tails);
    for (int number = 2;; ++number) {
      std::string town = base + " " + std::to_string(number);
      if (towns_.insert(town).second) return town;
    }
  }

  bool CodeFree(const std::string& code) const {
    return usedCodes_.count(code) == 0 && reservedCodes_.count(code) == 0;
  }

  std::optional<std::string> NewCode() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string code;
      for (int i = 0; i < 3; ++i) code += static_cast<char>('A' + random_.Between(0, 25));
      if (CodeFree(code)) {
        usedCodes_.insert(code);
        return code;
      }
    }
    return std::nullopt;
  }

  std::string LastName(const Stock& stock) {
    if (!stock.rareSurnames.empty() && random_.OneIn(60)) return random_.Pick(stock.rareSurnames);
    std::string name = random_.Pick(stock.heads) + random_.Pick(stock.tails);
    if (stock.prefixOneIn > 0 && random_.OneIn(stock.prefixOneIn)) {
      // "Mc" and "O'" are written before a capital; "van " keeps its case.
      name = stock.surnamePrefix + name;
    }
    return name;
  }

  std::string PersonName(const Stock& stock) {
    return random_.Pick(stock.firstNames) + " " + LastName(stock);
  }

  // ----- Teams

  void MakeTeams() {
    const int unlistedClubs = UnlistedClubCount();
    int unlistedNations = 0;
    for (const Nation& nation : nations_) unlistedNations += nation.countryFlag == 1 ? 0 : 1;
    int unlistedIndex = 0;
    for (const Nation& nation : nations_) {
      std::vector<Club> block;
      block.push_back(NationalTeam(nation));
      if (nation.countryFlag == 1) {
        AddListedClubs(nation, block);
      } else {
        // Spread evenly, the first nations taking the remainder.
        const int count = unlistedClubs / unlistedNations +
                          (unlistedIndex < unlistedClubs % unlistedNations ? 1 : 0);
        ++unlistedIndex;
        for (int i = 0; i < count; ++i) block.push_back(UnlistedClub(nation));
      }
      blocks_.push_back(std::move(block));
    }
    const int spares = SpareRecordsPerScale * scale_;
    for (int i = 0; i < spares; ++i) spares_.push_back(SpareClub(nullptr));
    Club newClubPlace = SpareClub(&NationNamed("Sweden"));
    newClubPlace.fixedIndex = NewClubIndex;
    spares_.push_back(std::move(newClubPlace));
  }

  int DivisionClubs(const Division& division) const {
    return division.grows ? division.clubs * scale_ : division.clubs;
  }

  int UnlistedClubCount() const {
    int used = SpareRecordsPerScale * scale_ + 1;  // and the spare at NewClubIndex
    for (const Nation& nation : nations_) {
      ++used;
      for (const Division& division : nation.divisions) used += DivisionClubs(division);
    }
    return TeamRecordsPerScale * scale_ - used;
  }

  const Nation& NationNamed(std::string_view name) const {
    for (const Nation& nation : nations_) {
      if (nation.name == name) return nation;
    }
    throw std::logic_error("no nation " + std::string(name));
  }

  void StoreNation(TeamRecord& record, const Nation& nation) {
    if (nation.nationSpacePadded) {
      StoreRaw(record, team::Nation, nation.name, ' ');
    } else {
      record.Put(team::Nation, nation.name);
    }
  }

  Club NationalTeam(const Nation& nation) {
    Club club;
    club.nation = &nation;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, nation.name);
    StoreNation(r, nation);
    r.SetByte(team::CountryFlag, nation.countryFlag);
    const Stock& stock = StockOf(nation.people);
    FillDetails(r, nation, NationalStadiumTown(stock), stock);
    r.Put(team::Text148, nation.name + " Football Association");
    r.Put(team::Division, "INT");
    // The game marks the national teams it does not play with; Pelorin's
    // team lookup skips such records.
    if (nation.countryFlag != 1) StoreWord(r, team::Word146, 1);
    club.clubText = nation.name;
    return club;
  }

  std::string NationalStadiumTown(const Stock& stock) {
    return random_.Pick(stock.townHeads) + random_.Pick(stock.townTails);
  }

  void AddListedClubs(const Nation& nation, std::vector<Club>& block) {
    int index = 0;
    for (std::size_t rank = 0; rank < nation.divisions.size(); ++rank) {
      const Division& division = nation.divisions[rank];
      for (int i = 0; i < DivisionClubs(division); ++i, ++index) {
        Club club;
        if (rank == 0 && i == 0 && nation.name == "Italy") {
          club = ShortNameClearedClub(nation);
        } else if (rank == 0 && i == 3 && nation.name == "Sweden") {
          club = RenamedClub(nation);
        } else {
          club = ListedClub(nation, index);
        }
        club.record.Put(team::Division, division.code);
        club.divisionRank = static_cast<int>(rank);
        block.push_back(std::move(club));
      }
    }
  }

  ShortKind ChooseShortKind(const Nation& nation, const ClubForm& form, int index) {
    if (index == nation.leadingSpaceClub) return ShortKind::LeadingSpace;
    if (index == nation.paddedClub) return ShortKind::Padded;
    if (form.team.find("%C") != std::string::npos) return ShortKind::Code;
    if (!form.shorter.empty() && random_.Percent(60)) return ShortKind::Shorter;
    return random_.Percent(45) ? ShortKind::Blank : ShortKind::Prefix;
  }

  Club ListedClub(const Nation& nation, int index) {
    const Stock& stock = StockOf(nation.people);
    const ClubForm& form = random_.Pick(nation.clubForms);
    const std::string town = NewTown(stock);
    ShortKind kind = ChooseShortKind(nation, form, index);
    std::string code;
    bool codesRanOut = false;
    if (kind == ShortKind::Code) {
      code = NewCode().value_or("");
      codesRanOut = code.empty();
      if (codesRanOut) kind = ShortKind::Blank;
    }
    // With no code left, a form that holds one would leave a name with a gap.
    std::string teamName =
        codesRanOut ? town + " FC" : Fill(Fill(form.team, "%T", town), "%C", code);

    std::string shortName;
    std::string clubText = teamName;
    switch (kind) {
      case ShortKind::Blank:
        break;
      case ShortKind::Prefix:
        // The name up to its town: the start of the name its players carry.
        shortName = teamName.substr(0, teamName.find(town) + town.size());
        break;
      case ShortKind::Shorter: {
        shortName = Fill(form.shorter, "%T", town);
        if (shortName == "%I") {
          shortName = Initials(teamName);
          if (!CodeFree(shortName)) {
            shortName.clear();
            break;
          }
          usedCodes_.insert(shortName);
        }
        clubText = shortName;  // the players carry the name the club goes by
        break;
      }
      case ShortKind::Code:
        shortName = code;
        break;
      case ShortKind::LeadingSpace:
        shortName = " " + town;
        break;
      case ShortKind::Padded:
        // As an early release of Pelorin left it: the players moved there
        // carry the spaces too.
        shortName = town + "   ";
        clubText = shortName;
        break;
    }

    Club club;
    club.nation = &nation;
    club.clubText = clubText;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, teamName);
    StoreRaw(r, team::ShortName, shortName);
    StoreNation(r, nation);
    FillDetails(r, nation, town, stock);
    return club;
  }

  // The Italian club whose short name Prepwell clears: its players carry its
  // full name, which its short name does not begin with.
  Club ShortNameClearedClub(const Nation& nation) {
    Club club;
    club.nation = &nation;
    club.clubText = "AC Valmora";
    club.fixedIndex = ShortNameClearedIndex;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, "AC Valmora");
    r.Put(team::ShortName, "Valmora");
    StoreNation(r, nation);
    FillDetails(r, nation, "Valmora", StockOf(nation.people));
    return club;
  }

  // The Swedish club whose players' Club Prepwell corrects to its name.
  Club RenamedClub(const Nation& nation) {
    Club club;
    club.nation = &nation;
    club.clubText = "IFK Norrkoping";
    club.renamedByPrepwell = true;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, "IFK Norrkoping");
    StoreNation(r, nation);
    FillDetails(r, nation, "Norrkoping", StockOf(nation.people));
    r.Put(team::Stadium, "Norrvallen");
    return club;
  }

  Club UnlistedClub(const Nation& nation) {
    const Stock& stock = StockOf(nation.people);
    const std::string town = NewTown(stock);
    const std::string teamName = Fill(random_.Pick(nation.clubForms).team, "%T", town);
    Club club;
    club.nation = &nation;
    club.clubText = teamName;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, teamName);
    if (random_.Percent(30)) r.Put(team::ShortName, town);
    StoreNation(r, nation);
    FillDetails(r, nation, town, stock);
    r.Put(team::Division, Upper(nation.name.substr(0, 3)) + std::to_string(random_.Between(1, 2)));
    // A few records the game has retired.
    if (random_.OneIn(250)) StoreWord(r, team::Word146, random_.Percent(50) ? 300 : 0xFFFF);
    return club;
  }

  // A free record: the game keeps a few for clubs it adds later.
  Club SpareClub(const Nation* nation) {
    Club club;
    club.nation = nation;
    TeamRecord& r = club.record;
    r.Put(team::TeamName, "Spare Club");
    if (nation != nullptr) {
      StoreNation(r, *nation);
      r.Put(team::Formation, "4-4-2");
      r.Put(team::Style, "PASS");
      r.Put(team::Home1, "WHI");
      r.Put(team::Home2, "WHI");
      r.Put(team::Away1, "BLU");
      r.Put(team::Away2, "BLU");
      r.Put(team::Division, "SWE1");
      for (std::size_t i = 0; i < 11; ++i) r.SetByte(team::Bytes218 + i, random_.ByteBetween(1, 9));
    }
    club.clubText = "Spare Club";
    return club;
  }

  std::string Colour(const Words& avoid) {
    for (;;) {
      std::string colour = random_.OneIn(30) ? random_.Pick(codes_.otherColours)
                                             : random_.Pick(codes_.colours);
      if (std::find(avoid.begin(), avoid.end(), colour) == avoid.end()) return colour;
    }
  }

  void FillDetails(TeamRecord& r, const Nation& nation, const std::string& town,
                   const Stock& stock) {
    r.Put(team::Text105, PersonName(stock));  // the manager
    r.SetByte(team::Bytes141 + 0, random_.ByteBetween(1, 20));  // reputation
    r.SetByte(team::Bytes141 + 1, random_.ByteBetween(1, 10));  // finances
    r.SetByte(team::Bytes141 + 2, random_.ByteBetween(1, 10));  // youth
    r.SetByte(team::Bytes141 + 3, random_.ByteBetween(1, 20));  // support
    r.SetByte(team::Bytes141 + 4, 0);
    r.Put(team::Text148, PersonName(stock));  // the chairman
    std::string stadium = Fill(random_.Pick(nation.stadiums), "%T", town);
    stadium = Fill(stadium, "%P", random_.Pick(stock.heads) + random_.Pick(stock.tails));
    r.Put(team::Stadium, stadium);
    // Capacity and average gate as the game keeps them, high byte first.
    const int capacity = random_.Between(4, 62) * 1000 + random_.Between(0, 999);
    const int gate = capacity * random_.Between(35, 95) / 100;
    const std::uint8_t numbers[] = {0,
                                    0,
                                    static_cast<std::uint8_t>(capacity >> 8),
                                    static_cast<std::uint8_t>(capacity & 0xFF),
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(gate >> 8),
                                    static_cast<std::uint8_t>(gate & 0xFF),
                                    random_.ByteBetween(1, 5),
                                    random_.ByteBetween(5, 30),
                                    0};
    for (std::size_t i = 0; i < std::size(numbers); ++i) r.SetByte(team::Bytes218 + i, numbers[i]);
    r.Put(team::Formation, random_.Pick(Formations()));
    r.Put(team::Style, random_.OneIn(20) ? random_.Pick(codes_.otherStyles)
                                         : random_.Pick(codes_.styles));
    const std::string home1 = Colour({});
    const std::string home2 = Colour({home1});
    const std::string away1 = Colour({home1});
    const std::string away2 = Colour({away1});
    r.Put(team::Home1, home1);
    r.Put(team::Home2, home2);
    r.Put(team::Away1, away1);
    r.Put(team::Away2, away2);
    r.Put(team::Text324, random_.Pick(codes_.sponsors) + random_.Pick(codes_.sponsorKinds));
    const auto founded = static_cast<std::uint16_t>(random_.Between(1867, 1965));
    StoreWord(r, team::Bytes339, founded);
    r.SetByte(team::Bytes339 + 2, random_.ByteBetween(0, 18));  // titles
    r.SetByte(team::Bytes339 + 3, random_.ByteBetween(0, 12));  // cups
    r.SetByte(team::Bytes339 + 4, random_.ByteBetween(1, 20));
    r.SetByte(team::Bytes339 + 5, 0);
    r.SetByte(team::Bytes339 + 6, 0);
  }

  // The records in file order: the blocks, then the spares, with the two
  // records of fixed place put there.
  std::vector<TeamRecord> TeamFile() const {
    std::vector<TeamRecord> records;
    std::vector<const Club*> fixed;
    auto take = [&](const Club& club) {
      if (club.fixedIndex) {
        fixed.push_back(&club);
      } else {
        records.push_back(club.record);
      }
    };
    for (const std::vector<Club>& block : blocks_) {
      for (const Club& club : block) take(club);
    }
    for (const Club& club : spares_) take(club);
    std::sort(fixed.begin(), fixed.end(),
              [](const Club* a, const Club* b) { return *a->fixedIndex < *b->fixedIndex; });
    for (const Club* club : fixed) {
      records.insert(records.begin() + static_cast<std::ptrdiff_t>(*club->fixedIndex),
                     club->record);
    }
    return records;
  }

  // ----- Players

  void MakePlayers(World& world) {
    std::vector<Club*> scottishTop, firstFile, secondFile;
    for (std::vector<Club>& block : blocks_) {
      for (std::size_t i = 1; i < block.size(); ++i) {
        Club& club = block[i];
        if (club.nation->playerFile == 2) {
          secondFile.push_back(&club);
        } else if (club.nation->playerFile == 1) {
          const bool top = club.nation->name == "Scotland" && club.divisionRank == 0;
          (top ? scottishTop : firstFile).push_back(&club);
        }
      }
    }
    // pldata1.db1: Scotland's top division, England, then Scotland's others.
    std::stable_partition(firstFile.begin(), firstFile.end(),
                          [](const Club* c) { return c->nation->name == "England"; });
    SplitSquads(ScottishTopDivisionPlayers, scottishTop);
    SplitSquads(FirstFilePlayersPerScale * scale_ - ScottishTopDivisionPlayers, firstFile);
    SplitSquads(SecondFilePlayersPerScale * scale_, secondFile);
    for (const Club* club : scottishTop) AddSquad(*club, world.firstFile);
    for (const Club* club : firstFile) AddSquad(*club, world.firstFile);
    for (const Club* club : secondFile) AddSquad(*club, world.secondFile);
    AddCareers(world.firstFile, {400, 2000});
    AddCareers(world.secondFile, {60, 1200});
  }

  // Squads of SmallestSquad to LargestSquad players that add up to `total`.
  void SplitSquads(int total, const std::vector<Club*>& clubs) {
    const int count = static_cast<int>(clubs.size());
    if (count == 0 || total < SmallestSquad * count || total > LargestSquad * count) {
      throw std::logic_error("squads cannot hold the players");
    }
    for (int i = 0; i < count; ++i) {
      clubs[static_cast<std::size_t>(i)]->squad = total / count + (i < total % count ? 1 : 0);
    }
    for (int moves = 0; moves < 4 * count; ++moves) {
      Club& from = *clubs[random_.Index(clubs.size())];
      Club& to = *clubs[random_.Index(clubs.size())];
      const int amount = random_.Between(1, 3);
      if (&from != &to && from.squad - amount >= SmallestSquad &&
          to.squad + amount <= LargestSquad) {
        from.squad -= amount;
        to.squad += amount;
      }
    }
  }

  static Role RoleInSquad(int index, int squad) {
    const int keepers = squad >= 22 ? 3 : 2;
    if (index < keepers) return Role::Keeper;
    const int outfield = squad - keepers;
    const int place = index - keepers;
    if (place < outfield * 36 / 100) return Role::Defender;
    if (place < outfield * 70 / 100) return Role::Midfielder;
    return Role::Forward;
  }

  void AddSquad(const Club& club, std::vector<PlayerRecord>& file) {
    for (int i = 0; i < club.squad; ++i) {
      file.push_back(MakePlayer(club, RoleInSquad(i, club.squad), i));
    }
  }

  std::string Nationality(const Nation& nation) {
    if (nation.foreigners.empty() || random_.Percent(82)) return nation.name;
    return random_.Pick(nation.foreigners);
  }

  PlayerRecord MakePlayer(const Club& club, Role role, int squadIndex) {
    PlayerRecord p;
    const std::string nationality = Nationality(*club.nation);
    const Stock& stock = StockOf(nationality);
    p.Put(player::FirstName, random_.Pick(stock.firstNames));
    p.Put(player::LastName, LastName(stock));
    StoreNationality(p, nationality);
    StoreClub(p, club, squadIndex);
    AddCaps(p, role, club.divisionRank);
    const int age = random_.Between(17, role == Role::Keeper ? 37 : 35);
    p.SetByte(player::Bytes137, static_cast<std::uint8_t>(age));
    p.SetByte(player::Bytes137 + 1, static_cast<std::uint8_t>(squadIndex + 1));  // shirt
    p.Put(player::Text139, BirthDate(random_.Between(1, 28), random_.Between(1, 12), 1997 - age));
    AddAttributes(p, role);
    return p;
  }

  void StoreNationality(PlayerRecord& p, const std::string& nationality) {
    if (random_.OneIn(55)) {
      StoreRaw(p, player::Nationality, nationality, ' ');  // as early releases wrote it
    } else if (random_.OneIn(130)) {
      StoreWithLeftover(p, player::Nationality, nationality, random_.Pick(codes_.leftovers));
    } else {
      p.Put(player::Nationality, nationality);
    }
  }

  void StoreClub(PlayerRecord& p, const Club& club, int squadIndex) {
    if (club.renamedByPrepwell) {
      // The game spells the club one way in its team file and another in its
      // player file; Prepwell corrects the players'.
      if (squadIndex == 4) {
        StoreRaw(p, player::Club, "Ifk Norrkoping", ' ');
      } else if (squadIndex == 9) {
        p.Put(player::Club, "IFK Norrkoping");
      } else if (squadIndex == 12) {
        StoreWithLeftover(p, player::Club, "Ifk Norrkoping", "ping");
      } else {
        p.Put(player::Club, "Ifk Norrkoping");
      }
      return;
    }
    if (club.clubText.back() == ' ' || random_.OneIn(45)) {
      StoreRaw(p, player::Club, club.clubText, ' ');  // as early releases wrote it
    } else if (random_.OneIn(110)) {
      StoreWithLeftover(p, player::Club, club.clubText, random_.Pick(codes_.leftovers));
    } else {
      p.Put(player::Club, club.clubText);
    }
  }

  void AddCaps(PlayerRecord& p, Role role, int divisionRank) {
    const int chance = divisionRank == 0 ? 30 : divisionRank == 1 ? 12 : 4;
    int caps = 0;
    int goals = 0;
    if (random_.Percent(chance)) {
      caps = std::min(random_.Between(1, 90), random_.Between(1, 90));
      const int share = role == Role::Forward      ? 2
                        : role == Role::Midfielder ? 5
                        : role == Role::Defender   ? 12
                                                   : 0;
      goals = share == 0 ? 0 : random_.Between(0, caps / share);
    }
    if (random_.OneIn(1500)) caps = 255;
    p.SetByte(player::Caps, static_cast<std::uint8_t>(caps));
    p.SetByte(player::Goals, static_cast<std::uint8_t>(goals));
  }

  // A few long international careers, at fixed records so they are easy to
  // find: the caps and goals bytes at their largest.
  static void AddCareers(std::vector<PlayerRecord>& file, std::pair<std::size_t, std::size_t> at) {
    if (at.first < file.size()) {
      file[at.first].SetByte(player::Caps, 255);
      file[at.first].SetByte(player::Goals, 57);
    }
    if (at.second < file.size()) {
      file[at.second].SetByte(player::Caps, 255);
      file[at.second].SetByte(player::Goals, 255);
    }
  }

  // The position bytes (153 to 162) of one kind of player.
  struct Positions {
    int weight;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
  };

  static const std::vector<Positions>& PositionsOf(Role role) {
    static const std::vector<Positions> keepers = {
        {20, {{153, 1}}}, {3, {{153, 2}}}, {1, {{153, 1}, {155, 2}}}};
    static const std::vector<Positions> defenders = {
        {30, {{155, 2}}},
        {6, {{154, 2}, {155, 2}}},
        {3, {{154, 2}, {157, 2}}},
        {2, {{155, 5}, {157, 1}}},
        {1, {{155, 6}}},
        {2, {{155, 2}, {159, 2}, {160, 2}}},
        {1, {{155, 2}, {159, 2}, {161, 2}}},
        {1, {{155, 2}, {159, 2}, {162, 2}}},
        {8, {{155, 2}, {157, 2}}}};
    static const std::vector<Positions> midfielders = {{10, {{155, 2}, {157, 2}}},
                                                       {16, {{157, 2}, {159, 1}}},
                                                       {6, {{157, 2}, {159, 2}}},
                                                       {6, {{157, 1}, {159, 2}}},
                                                       {3, {{157, 2}}}};
    static const std::vector<Positions> forwards = {{16, {{159, 2}}},
                                                    {8, {{159, 2}, {162, 2}, {160, 1}}},
                                                    {4, {{159, 2}, {162, 2}, {161, 1}}},
                                                    {3, {{159, 1}}},
                                                    {4, {{157, 1}, {159, 2}}},
                                                    {1, {}}};
    switch (role) {
      case Role::Keeper: return keepers;
      case Role::Defender: return defenders;
      case Role::Midfielder: return midfielders;
      case Role::Forward: break;
    }
    return forwards;
  }

  const Positions& PickPositions(Role role) {
    const std::vector<Positions>& kinds = PositionsOf(role);
    int total = 0;
    for (const Positions& kind : kinds) total += kind.weight;
    int pick = random_.Between(1, total);
    for (const Positions& kind : kinds) {
      pick -= kind.weight;
      if (pick <= 0) return kind;
    }
    return kinds.back();
  }

  // A skill from 1 to 20 around the mean.
  std::uint8_t Skill(int mean) {
    const int value = mean + random_.Between(-5, 5) + random_.Between(-3, 3);
    return static_cast<std::uint8_t>(std::clamp(value, 1, 20));
  }

  void AddAttributes(PlayerRecord& p, Role role) {
    for (std::size_t at = player::AttrFirst; at <= player::AttrLast; ++at) {
      p.SetByte(at, random_.ByteBetween(3, 18));
    }
    const int foot = random_.Between(1, 100);
    p.SetByte(152, static_cast<std::uint8_t>(foot <= 70 ? 1 : foot <= 95 ? 2 : 3));
    for (std::size_t at = 153; at <= 162; ++at) p.SetByte(at, 0);
    p.SetByte(156, random_.OneIn(8) ? 1 : 0);
    p.SetByte(158, random_.OneIn(8) ? 1 : 0);
    if (random_.OneIn(700)) {
      // A record a broken editor left with every position byte at its largest.
      for (std::size_t at : {153u, 154u, 155u, 157u, 159u, 160u, 161u, 162u}) p.SetByte(at, 255);
    } else {
      for (const auto& [at, value] : PickPositions(role).bytes) p.SetByte(at, value);
    }
    const bool keeper = role == Role::Keeper;
    const bool defender = role == Role::Defender;
    const bool midfielder = role == Role::Midfielder;
    const bool forward = role == Role::Forward;
    p.SetByte(173, Skill(midfielder ? 13 : 9));  // vision
    p.SetByte(175, Skill(defender ? 12 : 9));  // aggression
    p.SetByte(178, Skill(defender || forward ? 12 : 8));  // heading
    p.SetByte(184, Skill(forward ? 12 : keeper ? 6 : 10));  // pace
    p.SetByte(187, Skill(midfielder ? 13 : 9));  // passing
    p.SetByte(188, Skill(forward ? 13 : midfielder ? 10 : keeper ? 3 : 6));  // finishing
  }
};

// ---------------------------------------------------------------------------
// Files.

std::string Header(std::size_t size, char kind, int scale) {
  Random filler(0x68656164u + static_cast<std::uint64_t>(kind));
  std::string header(Signature);
  header += '\x1A';
  header += kind;
  header += '\x01';  // version 1.0
  header += '\x00';
  header += static_cast<char>(scale & 0xFF);
  header += static_cast<char>((scale >> 8) & 0xFF);
  while (header.size() < size) header += static_cast<char>(filler.Between(0, 63));
  return header;
}

// A file that is there, not empty and not a demo world's is someone's game:
// the tool never overwrites it.
void RefuseForeignFile(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error) || fs::file_size(path, error) == 0) return;
  std::ifstream in(path, std::ios::binary);
  std::string start(Signature.size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  if (!in || start != Signature) {
    throw std::runtime_error(path.string() +
                             " is not a demo world's file; it is left as it is. Make the demo "
                             "world in another folder, or move that file away first.");
  }
}

template <class Record>
void WriteFile(const fs::path& path, const std::string& header,
               const std::vector<Record>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path.string());
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  for (const Record& record : records) {
    out.write(reinterpret_cast<const char*>(record.bytes.data()),
              static_cast<std::streamsize>(record.bytes.size()));
  }
  out.close();
  if (!out) throw std::runtime_error("could not write " + path.string());
}

void WriteWorld(const fs::path& folder, const World& world, int scale) {
  const fs::path teams = folder / gamedb::TeamFileName;
  const fs::path first = folder / gamedb::PlayerFile1;
  const fs::path second = folder / gamedb::PlayerFile2;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
  for (const fs::path& path : {teams, first, second}) RefuseForeignFile(path);
  const auto teamHeader = static_cast<std::size_t>(gamedb::ByteOffset(gamedb::TeamFirstPosition));
  const auto playerHeader =
      static_cast<std::size_t>(gamedb::ByteOffset(gamedb::PlayerFirstPosition));
  WriteFile(teams, Header(teamHeader, 'T', scale), world.teams);
  WriteFile(first, Header(playerHeader, 'P', scale), world.firstFile);
  WriteFile(second, Header(playerHeader, 'P', scale), world.secondFile);
}

// ---------------------------------------------------------------------------
// Arguments.

struct Options {
  fs::path folder;
  int scale = 1;
  bool help = false;
};

int ParseScale(std::string_view text) {
  int scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  if (error != std::errc{} || end != text.data() + text.size() || scale < 1 ||
      scale > MaxScale) {
    throw UsageError("--scale takes a whole number from 1 to " + std::to_string(MaxScale) +
                     ", not '" + std::string(text) + "'");
  }
  return scale;
}

Options ParseArguments(int argc, char* argv[]) {
  Options options;
  std::vector<std::string_view> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--scale") {
      if (i + 1 == argc) throw UsageError("--scale needs a number");
      options.scale = ParseScale(argv[++i]);
    } else if (arg.starts_with("--scale=")) {
      options.scale = ParseScale(arg.substr(8));
    } else if (arg.starts_with("-") && arg != "-") {
      throw UsageError("unknown option '" + std::string(arg) + "'");
    } else {
      folders.push_back(arg);
    }
  }
  if (options.help) return options;
  if (folders.size() != 1) throw UsageError("give one folder");
  if (folders.front().empty()) throw UsageError("the folder name is empty");
  options.folder = fs::path(folders.front());
  return options;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const Options options = ParseArguments(argc, argv);
    if (options.help) {
      std::cout << Usage;
      return 0;
    }
    const World world = WorldMaker(options.scale).Make();
    WriteWorld(options.folder, world, options.scale);
    std::cout << "Wrote a demo world to " << options.folder.string() << ": "
              << world.teams.size() << " teams, " << world.firstFile.size() << " + "
              << world.secondFile.size() << " players.\n";
    return 0;
  } catch (const UsageError& e) {
    std::cerr << "make-demo-world: " << e.what() << "\n" << Usage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "make-demo-world: " << e.what() << "\n";
    return 1;
  }
}
