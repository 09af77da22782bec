// The page's one piece of shared state: the fonts it shows, what they are called, and the
// glyph that is open. app.js loads the fonts; the glyph view opens glyphs; the views read.
export const store = {
  /** @type {import("../src/shx.js").Shx | null} the text and ideograph font the page shows */
  fonts: null,
  /** The file name of each loaded font, by kind. */
  fontNames: { text: null, ideograph: null },
  /** @type {{kind: "text" | "ideograph", code: number} | null} the glyph the glyph view shows */
  selected: null,
};
