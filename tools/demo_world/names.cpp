// SPDX-License-Identifier: GPL-3.0-or-later
#include "names.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace demo_world {

namespace {

// The tables below are written in UTF-8 and use Latin-1 letters only, which
// Windows-1252, the files' code page, holds at the same code points.
std::string Cp1252(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // The cast matters where char is signed: byte 0xC3 would be negative there and would pass the
    // test for ASCII below.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
    } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
      // The condition above has made sure that a second byte exists. Stepping i here consumes it,
      // so the loop's own step goes on to the next character and not into the middle of this one.
      const auto next = static_cast<unsigned char>(utf8[++i]);
      // The lead byte gives the top two bits and the second byte the lower six. For "é", C3 A9:
      // 0xC3 & 0x03 is 3, shifted to 0xC0; 0xA9 & 0x3F is 0x29; together 0xE9, one byte in place
      // of two.
      out += static_cast<char>(((lead & 0x03u) << 6) | (next & 0x3Fu));
    } else {
      // Reached by any other lead byte, such as the C5 of "ő" (C5 91), and by a C2 or C3 with
      // nothing after it. The literals are converted at run time, so a wrong letter in a table
      // still compiles and shows as this exception once the function holding the table is called.
      throw std::logic_error("a name outside Latin-1: " + std::string(utf8));
    }
  }
  return out;
}

// Converts a list word by word and keeps its order and its repeats. A repeat is therefore a way to
// give a word more weight in an even draw.
Words W(std::initializer_list<std::string_view> utf8) {
  Words words;
  for (std::string_view word : utf8) words.push_back(Cp1252(word));
  return words;
}

// Each pair is a club form and its shorter form, and an empty second text means that there is
// none. Marks such as %T are plain ASCII, so they pass through the conversion unchanged and
// nothing here fills them in.
std::vector<ClubForm> Forms(std::initializer_list<std::pair<std::string_view, std::string_view>>
                                forms) {
  std::vector<ClubForm> out;
  for (const auto& [teamForm, shorter] : forms) out.push_back({Cp1252(teamForm), Cp1252(shorter)});
  return out;
}

}  // namespace

// Builds the whole map anew on each call, from constants alone, so every call returns an equal
// map. Demo worlds made with the same arguments must have the same bytes, and these tables bring
// no chance into that. The keys are the names by which the rows of Nations() refer to a stock, so
// a key renamed here must be renamed there too.
std::map<std::string, Stock> Stocks() {
  std::map<std::string, Stock> s;
  // The eight values go in by position: four word lists, the surname prefix, a number, and two
  // more lists. Six of them have the same type, so two lists in the wrong order would still
  // compile. The second and third lists are halves to be joined, "Ash" and "ford" for Ashford,
  // which is why the second half is in lower case; the fourth holds short words that are complete
  // as they stand. The last two lists are halves of towns in the same manner.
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
  // The prefix is a plain literal that does not pass through Cp1252, so it has to stay ASCII. The
  // number after it goes with it: in these stocks it is 0 where the prefix is empty, and 3 or 5
  // where there is one.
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
  // Short lists still give many pairs: 11 beginnings and 9 endings make 99 surnames, and 11 by 11
  // halves make 121 towns. Taking out one surname ending costs 11 of those names, so small stocks
  // lose variety quickly.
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
  // "Ó Sé" is one entry with a space inside it, not two words. Its six UTF-8 bytes become four,
  // one for each character, which is what a field measured in bytes needs.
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
  // Must come after the stock it copies. Were it moved above, operator[] would create an empty
  // Republic of Ireland and this line would copy that without any error. Changes made to the lists
  // above are carried over here by themselves.
  s["Northern Ireland"] = s["Republic of Ireland"];
  // The copy is independent, so only this stock gets "Mc" and the one it came from keeps "O'". The
  // number beside the prefix stays 3 in both.
  s["Northern Ireland"].surnamePrefix = "Mc";
  // An accent may open a half as well as a whole name: the ending "ández" joins to "Fer" as
  // Ferández. Both halves are converted before they are joined, so the join needs no care for
  // letters of two bytes.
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
  // "Val" and "mora", the first entries of the two town lists, spell Valmora, a name that the demo
  // world's test expects literally among its exceptions. Look at that test before changing or
  // moving either entry.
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
  // The endings fit the beginnings without a joining letter, so "sson" brings its own double s:
  // "Berg" and "sson" give Bergsson. "Ek" and "Ås" are both beginnings and complete short words,
  // and stand in both lists for that reason.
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
  // A hyphenated first name such as "Karl-Heinz" is a single entry. The halves carry no hyphen or
  // space of their own, so "Mühl" and "bach" join to Mühlbach.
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
  // The accents stay within Latin-1: "è" is C3 A8 and becomes 0xE8. The ligature "œ" would not do,
  // although Windows-1252 has it, because its code point lies above U+00FF and Cp1252 takes only
  // code points up to there.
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
  // The space at the end of "van " belongs to the prefix: put before "Dijkstra" it gives "van
  // Dijkstra", and without it the words would run together. "Mc" and "O'" have no space because
  // they join directly.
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
  // Tilde and cedilla convert like the accents: "ã" is C3 A3 and becomes 0xE3, "ç" is C3 A7 and
  // becomes 0xE7. An ending such as "ães" thus takes three bytes in the files, not four.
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
  // "ø", "å" and "æ" are single Latin-1 letters, 0xF8, 0xE5 and 0xE6 after conversion. They need
  // no spelling out as "oe" or "aa"; the "Aa" among the short words is an entry of its own.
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
  // The capital in "Van " is the difference from the Dutch "van ". A prefix is kept exactly as
  // written here, so its case and its space both show in the name.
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
  // From here on the stocks leave the fourth list and the prefix empty, with 0 for the number.
  // Code that draws a short word has to allow for an empty list. Only Turkish letters that Latin-1
  // holds may be used: "Ç", "ö" and "ü" pass, while "ş", "ğ" and the dotless "ı" would throw.
  s["Turkey"] = {W({"Mehmet", "Ahmet", "Hakan", "Emre", "Serkan", "Tolga"}),
                 W({"Kara", "Ak", "Demir", "Kaya", "Öz", "Çel", "Yal", "Tor"}),
                 W({"soy", "can", "ay", "er", "tepe", "kan"}),
                 {}, "", 0,
                 W({"Kara", "Ak", "Eski", "Yeni", "Çam", "Göl", "Kum", "Bur", "Ala", "Sar"}),
                 W({"su", "köy", "tepe", "dere", "kale", "lar", "ova", "bük", "hisar", "pazar"})};
  // "ów" is the one entry here outside ASCII. Letters such as "ł" and "ą" lie above U+00FF and
  // would make Stocks() throw, not for Poland alone but for every caller.
  s["Poland"] = {W({"Piotr", "Tomasz", "Marek", "Jacek", "Krzysztof", "Andrzej"}),
                 W({"Kowal", "Nowa", "Wisz", "Zielin", "Kamin", "Grab", "Sobol", "Jaw"}),
                 W({"ski", "czyk", "ak", "ewicz", "iak", "ek"}),
                 {}, "", 0,
                 W({"Biel", "Gor", "Kros", "Lub", "Przem", "Raci", "Sied", "Tar", "Wol", "Zam"}),
                 W({"owo", "ice", "ów", "sko", "no", "ewo", "in", "ka", "niki", "ogard"})};
  // "á", "í" and "ý" convert, "č" and "ř" do not. "š" and "ž" are refused as well: Windows-1252
  // has them, but at bytes that differ from their code points, and Cp1252 has no table for such
  // letters.
  s["Czech Republic"] = {W({"Pavel", "Jan", "Petr", "Martin", "Radek", "Karel"}),
                         W({"Nov", "Dvor", "Svob", "Proch", "Hor", "Pol", "Ben", "Vesel"}),
                         W({"ák", "ec", "ý", "ka", "ánek", "ík"}),
                         {}, "", 0,
                         W({"Hrad", "Kost", "Lit", "Most", "Pís", "Pri", "Slav", "Tur", "Vys",
                            "Zlat"}),
                         W({"ov", "ín", "ice", "any", "ec", "ná", "ava", "ky", "nov", "ek"})};
  // The endings "ic" and "ovic" are written without the accent, since "ć" is U+0107 and would be
  // refused.
  s["Croatia"] = {W({"Ivan", "Marko", "Ante", "Josip", "Dario", "Goran"}),
                  W({"Kov", "Bab", "Mar", "Petr", "Jur", "Horv", "Knez", "Vuk"}),
                  W({"ic", "ovic", "anic", "ek", "ac"}),
                  {}, "", 0,
                  W({"Vel", "Slav", "Kar", "Dar", "Pag", "Bjel", "Vin", "Zad", "Sin", "Rab"}),
                  W({"ovac", "ica", "ina", "ar", "ec", "jan", "ograd", "ovo", "uje", "ane"})};
  // "ó", "ö" and "é" are within Latin-1, but the long "ő" and "ű" are not, so new words must do
  // without those two.
  s["Hungary"] = {W({"László", "Zoltán", "Gábor", "István", "Attila", "Tibor"}),
                  W({"Kov", "Szab", "Nagy", "Fark", "Bal", "Mol", "Hor", "Vár"}),
                  W({"ács", "ó", "ai", "os", "ár", "ényi"}),
                  {}, "", 0,
                  W({"Kis", "Nagy", "Szent", "Tisza", "Bala", "Duna", "Fehér", "Hód", "Sár",
                     "Pusz"}),
                  W({"vár", "falva", "halom", "háza", "egyháza", "kert", "völgy", "szeg", "hida",
                     "tó"})};
  // "î" converts to 0xEE. "ă", "ș" and "ț" lie outside Latin-1, so words that need them cannot be
  // added as they are.
  s["Romania"] = {W({"Ion", "Gheorghe", "Florin", "Dorin", "Marius", "Adrian"}),
                  W({"Pop", "Ion", "Dumitr", "Stoi", "Con", "Radu", "Mar", "Nic"}),
                  W({"escu", "ovici", "eanu", "ache", "ea", "an"}),
                  {}, "", 0,
                  W({"Brad", "Bistr", "Med", "Dej", "Turd", "Sigh", "Vas", "Lug", "Cîmp", "Tîr"}),
                  W({"eni", "ova", "ani", "ul", "ata", "oi", "iu", "eti", "ina", "ad"})};
  // The names are transliterated to plain ASCII, since Cyrillic letters start with the bytes D0 to
  // D3 and Cp1252 would throw on the first of them.
  s["Russia"] = {W({"Sergei", "Andrei", "Dmitri", "Igor", "Oleg", "Viktor"}),
                 W({"Ivan", "Petr", "Smirn", "Kuzn", "Volk", "Sokol", "Mor", "Bel"}),
                 W({"ov", "ev", "in", "sky", "enko", "ovich"}),
                 {}, "", 0,
                 W({"Novo", "Staro", "Kras", "Belo", "Yar", "Kam", "Zel", "Ust", "Tver", "Lip"}),
                 W({"gorsk", "grad", "dar", "yarsk", "sk", "ovo", "insk", "ozero", "ka", "ets"})};
  // This stock and Iceland's are also named in Sweden's list of other nations in Nations(). They
  // have no short words, so a use of that list must not count on the fourth list being filled.
  s["Finland"] = {W({"Jari", "Mika", "Petri", "Juha", "Teemu", "Antti"}),
                  W({"Virt", "Korh", "Niem", "Mäk", "Hein", "Lait", "Jär", "Salo"}),
                  W({"anen", "onen", "inen", "ela", "ala", "maa"}),
                  {}, "", 0,
                  W({"Järv", "Kuus", "Lahd", "Mänt", "Pori", "Savo", "Ylä", "Kerä", "Oulu",
                     "Vaa"}),
                  W({"enpää", "ikoski", "ela", "niemi", "salo", "linna", "järvi", "vaara", "lahti",
                     "mäki"})};
  // Þ and ð are Latin-1 letters too: "Þ" is C3 9E, 0xC0 with 0x1E, which gives 0xDE. "Sigurð" and
  // "sson" join to Sigurðsson, ten bytes once converted against eleven in UTF-8.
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

// Makes one row for each nation, 26 in alphabetical order, and returns them by value. The second
// text of a row is a key of Stocks(), mostly the nation's own name. Values are given by position,
// and those left off at the end of a row take the defaults of the type. A row without divisions
// has an empty list of other nations too.
std::vector<Nation> Nations() {
  // Scotland and Wales stand twice among the 13 entries, so an even draw from this list gives each
  // of them 2 chances in 13 and any other nation 1. The entries must be spelt as the keys of
  // Stocks() are.
  const Words british = W({"Scotland", "Scotland", "Wales", "Wales", "Republic of Ireland",
                           "Northern Ireland", "Norway", "Netherlands", "Denmark", "France",
                           "Sweden", "Italy", "Germany"});
  std::vector<Nation> n;
  // Austria has no stock of its own and uses Germany's, which is why 26 rows get by with 25
  // stocks. The two empty lists at the end stand for no divisions and no other nations.
  n.push_back({"Austria", "Germany", 2, 0, false, Forms({{"SV %T", ""}, {"SK %T", ""},
                                                          {"FC %T", ""}, {"ASK %T", ""}}),
               W({"%T Stadion", "Sportplatz %T"}), {}, {}});
  // The first row with divisions. In this table the first number is 1 exactly where divisions are
  // listed, and the second is then 1 or 2, otherwise 0; a row that gains or loses its divisions
  // should keep to this. The double braces around "BEL1" are the list and its single entry, and
  // both are needed.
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
  // "%T Park Rangers" is the one form whose shorter form, "%I", holds no %T. The other nations
  // come from the shared list above, which leaves out England itself, as each row leaves out its
  // own nation. The 4 at the end sets the first of the two optional numbers and leaves the last at
  // its default.
  n.push_back({"England", "England", 1, 1, false,
               Forms({{"%T Town", ""}, {"%T United", ""}, {"%T Rovers", ""}, {"%T Athletic", ""},
                      {"%T City", ""}, {"%T Albion", ""}, {"%T Wanderers", ""},
                      {"%T Park Rangers", "%I"}, {"%T Borough", ""}, {"%T County", ""}}),
               W({"%T Park", "%P Road", "%P Lane", "The %P Ground", "%T Stadium"}),
               {{"EPR", 20}, {"ED1", 24}, {"ED2", 24}, {"ED3", 24}, {"ENL", 20}}, british, 4});
  // A mark is the percent sign and one letter, and what follows it is plain text: in "%Tn
  // keskuskenttä" the n is the ending of the word put in. Code that fills the marks in must not
  // read on to the next space.
  n.push_back({"Finland", "Finland", 2, 0, false, Forms({{"%T Pallo", ""}, {"FC %T", ""}}),
               W({"%T Stadion", "%Tn keskuskenttä"}), {}, {}});
  // Only "Olympique %T" gets a shorter form here, "O. %T". The other forms start with two letters
  // or with "Stade" and leave the second text empty.
  n.push_back({"France", "France", 1, 2, false,
               Forms({{"FC %T", ""}, {"AS %T", ""}, {"Olympique %T", "O. %T"}, {"Stade %T", ""},
                      {"RC %T", ""}, {"SC %T", ""}, {"US %T", ""}}),
               W({"Stade %P", "Stade Municipal de %T", "Parc des Sports de %T"}),
               {{"FRA1", 10}}, W({"Belgium", "Portugal", "Italy", "Spain"})});
  // "%Ter Stadion" joins an ending to the mark: with Neuheim in place of %T it reads "Neuheimer
  // Stadion". The "1." in "1. FC %T" is ordinary text.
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
  // The first number is 255 in this row alone, so the field behind it and whatever it is copied to
  // must be able to hold the largest value of a byte.
  n.push_back({"Iceland", "Iceland", 255, 0, false, Forms({{"UMF %T", ""}, {"KF %T", ""}}),
               W({"%Tvöllur", "%T völlur"}), {}, {}});
  // The flag after the two numbers is true only here and for Spain. The -1 holds the place of the
  // first optional number, which positional values cannot skip, so that the 3 reaches the last
  // one.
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
  // Three of the forms drop "de" in the shorter text, so "União de %T" becomes "União %T". Both
  // texts of a pair go through Cp1252, so the accents agree between the long and the short name.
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
  // "SPR" is the only division that gives a third value, false; all the others leave it at its
  // default. England stands twice among eight nations, 2 chances in 8 for an even draw. The -1
  // again only makes room for the number after it.
  n.push_back({"Scotland", "Scotland", 1, 1, false,
               Forms({{"%T Thistle", ""}, {"%T Athletic", ""}, {"%T Rovers", ""},
                      {"%T United", ""}, {"%T Albion", ""}, {"%T Academicals", ""},
                      {"%T Caledonian", ""}, {"%T Star", ""}}),
               W({"%T Park", "%P Park", "%P Road"}),
               {{"SPR", 14, false}, {"SD1", 12}, {"SD2", 14}},
               W({"England", "England", "Republic of Ireland", "Northern Ireland", "Wales",
                  "Norway", "Denmark", "Netherlands"}),
               -1, 6});
  // The closing 2 sets the first optional number, as the 4 does for England; the last number is
  // left off and keeps its default.
  n.push_back({"Spain", "Spain", 1, 2, true,
               Forms({{"Real %T", "R. %T"}, {"CD %T", ""}, {"%T CF", ""},
                      {"Atlético %T", "Atl. %T"}, {"UD %T", ""}, {"Racing de %T", "Racing %T"},
                      {"SD %T", ""}}),
               W({"Estadio %P", "Estadio Municipal de %T", "Campo de %P", "Nuevo Estadio %T"}),
               {{"ESP1", 10}, {"ESP2", 6}}, W({"Portugal", "Italy", "France", "Netherlands"}),
               2});
  // The test of the demo world looks for Swedish records at fixed places and for players of one
  // Swedish club in the second player file, so run it after any change to this row.
  n.push_back({"Sweden", "Sweden", 1, 2, false,
               Forms({{"%T IF", ""}, {"%T BK", ""}, {"%T FF", ""}, {"IFK %T", ""},
                      {"%T IS", ""}, {"%C %T", ""}}),
               W({"%T IP", "%Tvallen", "%T Arena"}), {{"SWE1", 12}},
               W({"Norway", "Denmark", "Finland", "Iceland"})});
  // "%Tspor" has no space after the mark: with Karasu put in, the club is "Karasuspor".
  n.push_back({"Turkey", "Turkey", 2, 0, false,
               Forms({{"%Tspor", ""}, {"%T FK", ""}, {"%T Belediyespor", ""}}),
               W({"%T Stadyumu", "%P Stadyumu"}), {}, {}});
  // The only row whose first number is 0. Wales has clubs and grounds here but no divisions, and
  // its stock still serves England and Scotland, whose lists name it.
  n.push_back({"Wales", "Wales", 0, 0, false,
               Forms({{"%T Town", ""}, {"%T United", ""}, {"%T Athletic", ""}}),
               W({"%T Park", "Parc %T"}), {}, {}});
  return n;
}

// Returns a reference to one list that is built at the first call and lives until the program
// ends, so callers may keep it. Nations() and TeamCodes() build their tables anew instead.
const Words& Formations() {
  // "4-4-2" fills three of the ten places, so an even draw picks it 3 times in 10 and each other
  // formation once in 10. Removing what look like duplicates would change that share.
  static const Words formations = {"4-4-2", "4-4-2", "4-4-2", "4-3-3", "3-5-2", "5-3-2",
                                   "4-5-1", "4-2-4", "5-4-1", "3-4-3"};
  return formations;
}

// Returns a fresh set of the codes and texts on each call. They are plain ASCII and therefore go
// in without W. Each of the two "other" lists shares no entry with the list it stands beside, so a
// code belongs to one of them only; keep that when adding one.
Codes TeamCodes() {
  // The named fields must stay in the order in which the type declares them, or this will not
  // compile. Repeats are weights: an even draw gives "PASS" and "DRCT" 2 in 5 each and "LONG" 1 in
  // 5, and RED, WHI and BLU 2 in 17 each. The sponsor kinds bring their own leading space, so
  // "Norlex" and " Oil" join to "Norlex Oil", while the empty kind leaves the name bare.
  return {
      .styles = {"PASS", "PASS", "DRCT", "DRCT", "LONG"},
      .otherStyles = {"COUNTER", "MIXD", "ATTK"},
      .colours = {"GRN", "CYA", "WIN", "LWIN", "RED", "BLA", "BLU", "WHI",
                  "YEL", "ORA", "DBL", "DGRN", "GRY", "LGRY", "RED", "WHI", "BLU"},
      .otherColours = {"PUR", "PNK", "MAR", "SKY", "BLK"},
      .sponsors = {"Norlex", "Vantor", "Kelmar", "Brixo", "Tandem", "Orvik", "Soltra",
                   "Quenby", "Maxair", "Dunlo", "Fiorel", "Tekra"},
      .sponsorKinds = {" Oil", " Bank", " Motors", " Brew", " Foods", "", " Tel", " Air"},
      .leftovers = {"ers", "ted", "ity", "wn", "ic", "ano", "ense", "land", "nd"},
  };
}

}  // namespace demo_world
