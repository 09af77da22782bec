// ESLint for the web package: the recommended rules, with the globals of wherever each
// file runs. `npm run lint` runs it; .ci/run's web block too.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  { files: ["page/**/*.js"], languageOptions: { globals: globals.browser } },
  // The API and the module's prelude run in browsers and in Node; the browser test hands
  // functions to the page.
  {
    files: ["src/**/*.js", "wasm/**/*.js", "test/browser/**/*.mjs"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
  { files: ["test/**/*.mjs", "server.mjs"], languageOptions: { globals: globals.node } },
  // The prelude defines __dirname for the Emscripten loader that follows it in the module.
  {
    files: ["wasm/node_globals.js"],
    rules: { "no-unused-vars": ["error", { varsIgnorePattern: "^__dirname$" }] },
  },
];
