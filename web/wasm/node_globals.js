// Put before the module by emcc --extern-pre-js. Emscripten 3.1.6 writes the Node.js part of
// its loader for CommonJS (require, __dirname) even when it emits an ES module; under Node
// this gives that part what it uses, in a browser it defines nothing the loader reads.
const require =
  typeof process === "object" && process.versions && process.versions.node
    ? (await import("node:module")).createRequire(import.meta.url)
    : undefined;
const __dirname = require
  ? require("node:path").dirname(require("node:url").fileURLToPath(import.meta.url))
  : "";
