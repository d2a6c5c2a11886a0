// The odds board's page: the races of the day, the chosen race's horses with
// their win odds now, how they moved, and a chart of the day. It reads the
// day either from the board's server (/api/day, /api/race/ID, and
// /api/events for each new version) or from the data the page carries
// (a page written by `history --html`). Texts from the history are put in
// with textContent only.
"use strict";

(function () {
  // A change of the win odds of at least this many percent is a move, as
  // `watch --moves` counts one by default.
  const MOVE_PERCENT = 30;
  // A last version older than this is stale.
  const STALE_MS = 15 * 60 * 1000;
  const SVG = "http://www.w3.org/2000/svg";

  const WORDS = {
    ja: {
      horse: "馬番",
      odds: "単勝",
      first: "朝から",
      last: "前回から",
      trend: "推移",
      final: "確定",
      notInLatest: "最新の記録になし",
      lastVersion: "最終記録",
      ago: (minutes) => (minutes < 1 ? "たった今" : minutes + "分前"),
      noVersion: "記録がありません",
      picker: "レース",
      offline: "接続が切れました。再接続します…",
      scratched: "取消",
    },
    en: {
      horse: "Horse",
      odds: "Win",
      first: "Since first",
      last: "Since last",
      trend: "Trend",
      final: "final",
      notInLatest: "not in the latest version",
      lastVersion: "Last version",
      ago: (minutes) => (minutes < 1 ? "just now" : minutes + " min ago"),
      noVersion: "No version recorded",
      picker: "Race",
      offline: "Connection lost; reconnecting…",
      scratched: "scratched",
    },
  };
  const words = /^ja\b/i.test(navigator.language || "ja") ? WORDS.ja : WORDS.en;

  // Horses' line colours in the chart, by horse number.
  const COLOURS = [
    "#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4", "#42d4f4",
    "#f032e6", "#9a6324", "#469990", "#800000", "#808000", "#000075",
    "#e6a000", "#a9a9a9", "#000000", "#bfef45", "#dcbeff", "#fabed4",
  ];

  const embedded = document.getElementById("board-data");
  const carried = embedded ? JSON.parse(embedded.textContent) : null;

  let day = null;
  let race = null;

  function byId(id) {
    return document.getElementById(id);
  }

  function setText(id, text) {
    byId(id).textContent = text;
  }

  async function fetchJson(path) {
    const response = await fetch(path, { cache: "no-store" });
    if (!response.ok) throw new Error(path + ": " + response.status);
    return response.json();
  }

  async function loadDay() {
    return carried ? carried.day : fetchJson("/api/day");
  }

  async function loadRace(id) {
    if (carried) return carried.races[id] || null;
    return fetchJson("/api/race/" + encodeURIComponent(id));
  }

  // The race of "#race=ID", when the day has it.
  function raceOfHash() {
    const match = /^#race=([A-Za-z0-9]+)$/.exec(location.hash);
    if (!match || !day) return null;
    return day.races.some((r) => r.race === match[1]) ? match[1] : null;
  }

  // The next race whose odds are not final, else the first.
  function defaultRace() {
    const open = day.races.find((r) => !r.final && r.in_latest_version);
    if (open) return open.race;
    return day.races.length > 0 ? day.races[0].race : null;
  }

  function optionText(r) {
    const parts = [r.label];
    if (r.final) {
      parts.push(words.final);
    } else if (r.odds_time) {
      parts.push(r.odds_time);
    }
    if (r.name) parts.push(r.name);
    if (!r.in_latest_version) parts.push("(" + words.notInLatest + ")");
    return parts.join(" ");
  }

  function drawPicker(chosen) {
    const picker = byId("race-picker");
    picker.replaceChildren();
    for (const r of day.races) {
      const option = document.createElement("option");
      option.value = r.race;
      option.textContent = optionText(r);
      if (r.final) option.className = "final";
      picker.appendChild(option);
    }
    if (chosen) picker.value = chosen;
  }

  // "+12%", "-67%", "0%"; "" when either end has no number.
  function change(from, to) {
    if (from === null || to === null || !(from > 0)) return null;
    return Math.round(((to - from) / from) * 100);
  }

  function changeCell(percent) {
    const cell = document.createElement("td");
    if (percent === null) {
      cell.textContent = "-";
      return cell;
    }
    cell.textContent = (percent > 0 ? "+" : "") + percent + "%";
    if (Math.abs(percent) >= MOVE_PERCENT) cell.className = percent < 0 ? "fall" : "rise";
    return cell;
  }

  // Points of a line through the values on a log scale, in a box of
  // width x height; a gap where there is no value.
  function logLines(values, width, height, low, high, left, top) {
    const span = Math.log(high) - Math.log(low) || 1;
    const step = values.length > 1 ? width / (values.length - 1) : 0;
    const lines = [];
    let line = [];
    values.forEach((value, i) => {
      if (value === null || !(value > 0)) {
        if (line.length > 0) lines.push(line);
        line = [];
        return;
      }
      const x = left + (values.length > 1 ? i * step : width / 2);
      const y = top + height - ((Math.log(value) - Math.log(low)) / span) * height;
      line.push(x.toFixed(1) + "," + y.toFixed(1));
    });
    if (line.length > 0) lines.push(line);
    return lines;
  }

  function range(values) {
    const numbers = values.filter((v) => v !== null && v > 0);
    if (numbers.length === 0) return null;
    let low = Math.min(...numbers);
    let high = Math.max(...numbers);
    if (high / low < 1.1) {
      low /= 1.05;
      high *= 1.05;
    }
    return [low, high];
  }

  function sparkline(values) {
    const svg = document.createElementNS(SVG, "svg");
    svg.setAttribute("class", "spark");
    svg.setAttribute("viewBox", "0 0 100 24");
    svg.setAttribute("preserveAspectRatio", "none");
    const bounds = range(values);
    if (!bounds) return svg;
    for (const points of logLines(values, 96, 20, bounds[0], bounds[1], 2, 2)) {
      if (points.length === 1) points.push(points[0]);
      const line = document.createElementNS(SVG, "polyline");
      line.setAttribute("points", points.join(" "));
      line.setAttribute("vector-effect", "non-scaling-stroke");
      svg.appendChild(line);
    }
    return svg;
  }

  function drawRows() {
    const body = byId("horses").tBodies[0];
    const rows = [];
    const last = race.versions.length - 1;
    for (const horse of race.horses) {
      const now = horse.scratched[last] ? null : horse.win[last];
      const row = document.createElement("tr");
      row.dataset.horse = String(horse.horse);
      row.dataset.odds = horse.scratched[last] ? "" : horse.odds[last];
      if (horse.scratched[last]) row.className = "scratched";
      const number = document.createElement("td");
      number.className = "horse";
      number.textContent = String(horse.horse);
      const odds = document.createElement("td");
      odds.className = "odds";
      odds.textContent = horse.scratched[last] ? words.scratched : horse.odds[last] || "-";
      const first = horse.scratched[0] ? null : horse.win[0];
      const before = last > 0 && !horse.scratched[last - 1] ? horse.win[last - 1] : null;
      const trend = document.createElement("td");
      trend.appendChild(sparkline(horse.win.map((v, i) => (horse.scratched[i] ? null : v))));
      row.append(number, odds, changeCell(change(first, now)), changeCell(change(before, now)),
        trend);
      rows.push(row);
    }
    body.replaceChildren(...rows);
  }

  function svgText(x, y, text, anchor) {
    const label = document.createElementNS(SVG, "text");
    label.setAttribute("x", x);
    label.setAttribute("y", y);
    label.setAttribute("text-anchor", anchor);
    label.textContent = text;
    return label;
  }

  // The race's win odds over the day's versions: a line per horse on a log
  // scale, drawn as SVG by the page itself.
  function drawChart() {
    // As wide as a phone, so that its 15 px text stays 15 px there.
    const width = 360;
    const height = 260;
    const left = 40;
    const right = 24;
    const top = 12;
    const bottom = 28;
    const svg = document.createElementNS(SVG, "svg");
    svg.setAttribute("class", "chart");
    svg.setAttribute("role", "img");
    const all = [];
    const series = race.horses.map((horse) => {
      const values = horse.win.map((v, i) => (horse.scratched[i] ? null : v));
      all.push(...values);
      return { horse: horse.horse, values };
    });
    const bounds = range(all);
    const chart = byId("chart");
    if (!bounds) {
      chart.replaceChildren(svg);
      return;
    }
    const [low, high] = bounds;
    const plotWidth = width - left - right;
    const plotHeight = height - top - bottom;
    const span = Math.log(high) - Math.log(low);
    // Grid lines at 1, 2, 5, 10, 20, 50, ... within the range.
    for (let decade = Math.pow(10, Math.floor(Math.log10(low))); decade <= high; decade *= 10) {
      for (const m of [1, 2, 5]) {
        const value = decade * m;
        if (value < low || value > high) continue;
        const y = top + plotHeight - ((Math.log(value) - Math.log(low)) / span) * plotHeight;
        const grid = document.createElementNS(SVG, "line");
        grid.setAttribute("class", "grid");
        grid.setAttribute("x1", left);
        grid.setAttribute("x2", width - right);
        grid.setAttribute("y1", y.toFixed(1));
        grid.setAttribute("y2", y.toFixed(1));
        svg.appendChild(grid);
        svg.appendChild(svgText(left - 4, y + 5, String(value), "end"));
      }
    }
    const times = race.versions.map((v) => (v.final ? words.final : v.odds_time || ""));
    if (times.length > 0) {
      svg.appendChild(svgText(left, height - 6, times[0], "start"));
      if (times.length > 1) svg.appendChild(svgText(width - right, height - 6, times[times.length - 1], "end"));
    }
    const labels = [];
    for (const { horse, values } of series) {
      const colour = COLOURS[(horse - 1) % COLOURS.length];
      const lines = logLines(values, plotWidth, plotHeight, low, high, left, top);
      for (const points of lines) {
        if (points.length === 1) points.push(points[0]);
        const line = document.createElementNS(SVG, "polyline");
        line.setAttribute("points", points.join(" "));
        line.setAttribute("stroke", colour);
        svg.appendChild(line);
      }
      if (lines.length > 0) {
        const end = lines[lines.length - 1];
        const [x, y] = end[end.length - 1].split(",");
        labels.push({ horse, colour, x: Number(x), y: Number(y) });
      }
    }
    // Each line's horse at its end, pushed apart so that none covers another.
    labels.sort((a, b) => a.y - b.y);
    let lowest = -Infinity;
    for (const label of labels) {
      label.y = Math.max(label.y, lowest + 15);
      lowest = label.y;
    }
    for (const { horse, colour, x, y } of labels) {
      const label = svgText(x + 4, y + 5, String(horse), "start");
      label.setAttribute("fill", colour);
      svg.appendChild(label);
    }
    const bottomLabel = labels.length > 0 ? labels[labels.length - 1].y + 8 : 0;
    svg.setAttribute("viewBox", "0 0 " + width + " " + Math.max(height, bottomLabel));
    chart.replaceChildren(svg);
  }

  function drawRace() {
    if (!race) {
      setText("race-title", "");
      setText("race-meta", "");
      byId("horses").tBodies[0].replaceChildren();
      byId("chart").replaceChildren();
      return;
    }
    const summary = day.races.find((r) => r.race === race.race);
    setText("race-title", race.label + (race.name ? " " + race.name : ""));
    const meta = [];
    if (summary && summary.class) meta.push(summary.class);
    const latest = race.versions[race.versions.length - 1];
    if (latest) meta.push(latest.final ? words.final : latest.odds_time || "");
    if (summary && !summary.in_latest_version) meta.push(words.notInLatest);
    setText("race-meta", meta.filter((m) => m).join(" "));
    drawRows();
    drawChart();
  }

  function drawFreshness() {
    const freshness = byId("freshness");
    if (!day || !day.updated_at) {
      setText("last-time", words.noVersion);
      setText("last-ago", "");
      freshness.classList.remove("stale");
      return;
    }
    const at = new Date(day.updated_at);
    const clock = /T(\d\d:\d\d:\d\d)/.exec(day.updated_at);
    setText("last-time", words.lastVersion + " " + day.day + " " + (clock ? clock[1] : ""));
    const age = Date.now() - at.getTime();
    setText("last-ago", "(" + words.ago(Math.max(0, Math.floor(age / 60000))) + ")");
    freshness.classList.toggle("stale", age > STALE_MS);
  }

  // Shows the race of the URL (or the default one), reading it afresh.
  async function showChosen() {
    let chosen = raceOfHash();
    if (!chosen) {
      chosen = defaultRace();
      // The race shown is always the one of the address.
      if (chosen) history.replaceState(null, "", "#race=" + chosen);
    }
    drawPicker(chosen);
    race = chosen ? await loadRace(chosen) : null;
    drawRace();
  }

  let shownVersion = null;

  async function refresh() {
    day = await loadDay();
    shownVersion = day.version;
    drawFreshness();
    await showChosen();
  }

  // A failed refresh is tried again at the next event or reconnection.
  function refreshQuietly() {
    refresh().catch((error) => setText("status", String(error)));
  }

  function follow() {
    let source = null;
    const connect = () => {
      source = new EventSource("/api/events");
      source.addEventListener("open", () => {
        setText("status", "");
        // A version may have come while no stream was open.
        fetchJson("/api/day")
          .then((latest) => {
            if (latest.version !== shownVersion) refreshQuietly();
          })
          .catch(() => {});
      });
      source.addEventListener("version", (event) => {
        if (Number(event.data) !== shownVersion) refreshQuietly();
      });
      source.addEventListener("error", () => {
        // The browser retries a stream that ended; one refused (the board
        // at its most streams) or gone is opened again here.
        if (source.readyState === EventSource.CLOSED) {
          setText("status", words.offline);
          setTimeout(connect, 2000 + Math.random() * 3000);
        }
      });
    };
    connect();
  }

  function start() {
    setText("head-horse", words.horse);
    setText("head-odds", words.odds);
    setText("head-first", words.first);
    setText("head-last", words.last);
    setText("head-trend", words.trend);
    byId("race-picker").setAttribute("aria-label", words.picker);
    byId("race-picker").addEventListener("change", (event) => {
      location.hash = "race=" + event.target.value;
    });
    window.addEventListener("hashchange", () => {
      showChosen().catch((error) => setText("status", String(error)));
    });
    setInterval(drawFreshness, 10000);
    refresh()
      .catch((error) => setText("status", String(error)))
      .then(() => {
        if (!carried) follow();
      });
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
