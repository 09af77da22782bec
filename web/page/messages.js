// The message bar: every failure ends up here, never as a blank or frozen page.
const bar = () => document.getElementById("message");

export function showMessage(text, kind = "ok") {
  bar().textContent = text;
  bar().className = `message ${kind}`;
}

/** A count with its noun: "1 error", "4 errors". */
export function counted(n, noun) {
  return `${n} ${noun}${n === 1 ? "" : "s"}`;
}

/** What a compile reported, errors and warnings each counted: "4 errors and 1 warning". */
export function diagnosticsInWords({ errors = [], warnings = [] }) {
  const parts = [];
  if (errors.length > 0) {
    parts.push(counted(errors.length, "error"));
  }
  if (warnings.length > 0) {
    parts.push(counted(warnings.length, "warning"));
  }
  return parts.join(" and ");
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
