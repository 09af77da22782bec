// The message bar: every failure ends up here, never as a blank or frozen page.
const bar = () => document.getElementById("message");

export function showMessage(text, kind = "ok") {
  bar().textContent = text;
  bar().className = `message ${kind}`;
}

/** Logs an error and shows it as "what: reason". */
export function report(what, e) {
  console.error(e);
  showMessage(`${what}: ${e && e.message ? e.message : e}`, "error");
}

/** fn, with whatever it throws or rejects with reported as `what`. */
export function guard(what, fn) {
  return (...args) => {
    try {
      const result = fn(...args);
      if (result && typeof result.catch === "function") {
        result.catch((e) => report(what, e));
      }
      return result;
    } catch (e) {
      report(what, e);
      return undefined;
    }
  };
}
